#include "BackgroundOpen.h"

#include "Dataset.h"

#include <QEventLoop>
#include <QThread>
#include <exception>

BackgroundOpen::BackgroundOpen(Connect openConnection, const QList<Dataset*>& datasets, const ChangeMark& mark,
                               QObject* parent)
    : QObject(parent), datasets_(datasets), mark_(mark) {
    // The worker gets copies of what it needs: it never touches a dataset.
    for (const Dataset* dataset : datasets)
        selects_.push_back({dataset->sql(), dataset->params()});
    thread_ = QThread::create([this, openConnection = std::move(openConnection)] { read(openConnection); });
    thread_->setObjectName(QStringLiteral("BackgroundOpen"));
    connect(thread_, &QThread::finished, this, &BackgroundOpen::finish);
    thread_->start();
}

BackgroundOpen::~BackgroundOpen() {
    thread_->wait();
    delete thread_;
}

void BackgroundOpen::read(const Connect& openConnection) {
    try {
        const std::unique_ptr<Engine> engine = openConnection();
        for (const Select& select : selects_)
            results_.push_back(engine->select(select.sql, select.params));
    } catch (const DbError& error) {
        error_ = error;
    } catch (const std::exception& error) {
        error_ = DbError(DbError::Kind::General, QString::fromLocal8Bit(error.what()));
    }
}

void BackgroundOpen::finish() {
    if (done_)
        return;
    if (!error_) {
        for (qsizetype k = 0; k < datasets_.size(); ++k)
            datasets_[k]->openWith(std::move(results_[static_cast<size_t>(k)]), mark_);
    }
    results_.clear();
    done_ = true;
    Q_EMIT done();
}

void BackgroundOpen::wait() {
    if (!done_) {
        QEventLoop loop;
        QObject::connect(this, &BackgroundOpen::done, &loop, &QEventLoop::quit);
        // The worker may have finished before the loop runs; its notice is then already queued.
        if (!done_)
            loop.exec();
    }
    if (error_)
        throw *error_;
}
