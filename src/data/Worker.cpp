#include "Worker.h"

#include <QEventLoop>
#include <QThread>
#include <sys/resource.h>
#include <unistd.h>

void WorkProgress::cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
    const QMutexLocker lock(&interruptLock_);
    if (interrupt_)
        interrupt_();
}

void WorkProgress::setInterrupt(std::function<void()> interrupt) {
    const QMutexLocker lock(&interruptLock_);
    interrupt_ = std::move(interrupt);
}

Worker::Worker(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

Worker::~Worker() {
    stop();
}

void Worker::stop() {
    if (!thread_)
        return;
    // Also for a wait that knows only its thread (WindowThreadCall): the window thread, blocked
    // here, will not serve it.
    thread_->requestInterruption();
    do
        progress_.cancel();
    while (!thread_->wait(20));
    delete thread_;
    thread_ = nullptr;
}

void Worker::start(Work work) {
    Q_ASSERT(!thread_);
    thread_ = QThread::create([this, work = std::move(work)] { run(work); });
    thread_->setObjectName(name_);
    // Emitted on the work's thread, delivered on this object's.
    connect(thread_, &QThread::finished, this, &Worker::deliver);
    thread_->start();
}

void Worker::run(const Work& work) {
    if (niceness_ > 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness_);
    try {
        work(progress_);
    } catch (...) {
        failure_ = std::current_exception();
    }
    // Whatever the interrupt stops may go away with the work's end.
    progress_.setInterrupt({});
}

void Worker::deliver() {
    if (finished_)
        return;
    finished_ = true;
    Q_EMIT finished();
}

void Worker::waitForFinished() {
    if (finished_ || !thread_)
        return;
    QEventLoop loop;
    connect(this, &Worker::finished, &loop, &QEventLoop::quit);
    // The thread may have ended before the loop runs; its notice is then already queued.
    if (!finished_)
        loop.exec();
}

void Worker::wait() {
    waitForFinished();
    if (failure_)
        std::rethrow_exception(failure_);
}
