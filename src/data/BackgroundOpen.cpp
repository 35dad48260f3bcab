#include "BackgroundOpen.h"

#include "Dataset.h"

#include <QEventLoop>
#include <QThread>
#include <exception>

BackgroundOpen::BackgroundOpen(Connect openConnection, const QList<Dataset*>& datasets, Engine& datasetsEngine,
                               QObject* parent)
    : QObject(parent), datasets_(datasets), datasetsEngine_(datasetsEngine) {
    // The worker gets copies of what it needs: it never touches a dataset.
    for (const Dataset* dataset : datasets)
        selects_.push_back({dataset->sql(), dataset->params()});
    thread_ = QThread::create([this, openConnection = std::move(openConnection)] { read(openConnection); });
    thread_->setObjectName(QStringLiteral("BackgroundOpen"));
    connect(thread_, &QThread::finished, this, &BackgroundOpen::finish);
    thread_->start();
}

BackgroundOpen::~BackgroundOpen() {
    // An interrupt between two statements stops nothing: the worker is interrupted again until it
    // has seen that it must stop.
    do {
        const QMutexLocker lock(&stopping_);
        stopped_ = true;
        if (workerEngine_)
            workerEngine_->interrupt();
    } while (!thread_->wait(20));
    delete thread_;
}

void BackgroundOpen::read(const Connect& openConnection) {
    try {
        std::unique_ptr<Engine> engine = openConnection();
        {
            const QMutexLocker lock(&stopping_);
            workerEngine_ = std::move(engine);
            if (stopped_)
                return;
        }
        beforeReading_ = workerEngine_->changeMark();
        for (const Select& select : selects_) {
            results_.push_back(workerEngine_->select(select.sql, select.params));
            const QMutexLocker lock(&stopping_);
            if (stopped_)
                return;
        }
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
        // The rows are the database as the datasets' engine sees it now, if nobody changed it since
        // the worker began to read: its own connection tells (the worker is done with it).
        ChangeMark mark;
        try {
            mark = datasetsEngine_.changeMark();
            if (workerEngine_->changeMark().others != beforeReading_.others)
                mark = ChangeMark();
        } catch (const DbError&) {
            mark = ChangeMark();
        }
        for (qsizetype k = 0; k < datasets_.size(); ++k)
            datasets_[k]->openWith(std::move(results_[static_cast<size_t>(k)]), mark);
    }
    results_.clear();
    workerEngine_.reset();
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
