#include "TaskStrip.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TaskStrip::TaskStrip(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TaskStrip"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(12);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("TaskText"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("TaskBar"));
    bar_->setTextVisible(false);
    bar_->setMaximumHeight(16);
    cancel_ = new QPushButton(QStringLiteral("Отменить"), this);
    cancel_->setObjectName(QStringLiteral("TaskCancel"));
    cancel_->setAccessibleName(cancel_->text());
    cancel_->setAutoDefault(false);
    row->addWidget(text_);
    row->addWidget(bar_, 1);
    row->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &TaskStrip::cancel);
    tick_.setInterval(50);
    connect(&tick_, &QTimer::timeout, this, &TaskStrip::showProgress);
    hide();
}

TaskStrip::~TaskStrip() {
    ended_ = nullptr;
    worker_.reset(); // asks the work to stop and waits for it
}

bool TaskStrip::start(const BackgroundTask::Steps& steps, std::function<bool(TaskProgress&)> work, Ended ended) {
    if (worker_)
        return false;
    steps_ = steps;
    ended_ = std::move(ended);
    worker_ = std::make_unique<ResultWorker<bool>>(QStringLiteral("TaskStrip"));
    connect(worker_.get(), &Worker::finished, this, &TaskStrip::finish);
    setAccessibleName(steps.title);
    bar_->setAccessibleName(steps.title);
    bar_->setRange(0, std::max(steps.total, 1));
    bar_->setValue(0);
    shown_ = -1;
    cancel_->setEnabled(true);
    showProgress();
    worker_->start([work = std::move(work)](WorkProgress& progress) { return work(progress); });
    tick_.start();
    show();
    Q_EMIT runningChanged(true);
    return true;
}

void TaskStrip::showProgress() {
    const int done = worker_ ? worker_->progress().done() : 0;
    if (done == shown_)
        return;
    shown_ = done;
    bar_->setValue(std::min(done, bar_->maximum()));
    text_->setText(steps_.label(done));
    bar_->setAccessibleDescription(text_->text());
}

void TaskStrip::cancel() {
    if (!worker_)
        return;
    cancel_->setEnabled(false); // once is enough: the work is stopping
    worker_->cancel();
}

void TaskStrip::cancelAndWait() {
    if (!worker_)
        return;
    cancel();
    QEventLoop loop;
    connect(this, &TaskStrip::runningChanged, &loop, &QEventLoop::quit);
    if (worker_)
        loop.exec();
}

void TaskStrip::finish() {
    tick_.stop();
    hide();
    // The worker has sent its last signal; it goes once that signal is done with.
    ResultWorker<bool>* worker = worker_.release();
    worker->deleteLater();
    const std::exception_ptr failure = worker->failure();
    const bool cancelled = !failure && !worker->result();
    const Ended ended = std::exchange(ended_, nullptr);
    // Told first, so that `ended` may start the next work.
    Q_EMIT runningChanged(false);
    if (ended)
        ended(cancelled ? BackgroundTask::Outcome::Cancelled : BackgroundTask::Outcome::Finished, failure);
}
