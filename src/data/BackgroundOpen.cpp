#include "BackgroundOpen.h"

#include <exception>

BackgroundOpen::BackgroundOpen(Connect openConnection, const QList<Dataset*>& datasets, Engine& datasetsEngine,
                               QObject* parent)
    : QObject(parent), datasets_(datasets), datasetsEngine_(datasetsEngine) {
    // The worker gets copies of what it needs: it never touches a dataset.
    for (const Dataset* dataset : datasets)
        readers_.push_back(dataset->reader());
    connect(&worker_, &Worker::finished, this, &BackgroundOpen::finish);
    worker_.start([this, openConnection = std::move(openConnection)](WorkProgress& progress) {
        return read(openConnection, progress);
    });
}

// The worker stops a read still under way and is waited for (it is the last member).
BackgroundOpen::~BackgroundOpen() = default;

BackgroundOpen::Reads BackgroundOpen::read(const Connect& openConnection, WorkProgress& progress) {
    Reads results;
    workerEngine_ = openConnection();
    progress.setInterrupt([engine = workerEngine_.get()] { engine->interrupt(); });
    if (progress.cancelled())
        return results;
    beforeReading_ = workerEngine_->changeMark();
    for (const auto& reader : readers_) {
        results.push_back(reader(*workerEngine_));
        if (progress.cancelled())
            return results;
    }
    return results;
}

void BackgroundOpen::finish() {
    if (done_)
        return;
    try {
        Reads& results = worker_.result();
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
            datasets_[k]->openWith(std::move(results[static_cast<size_t>(k)]), mark);
        results.clear();
    } catch (const DbError& error) {
        error_ = error;
    } catch (const std::exception& error) {
        error_ = DbError(DbError::Kind::General, QString::fromLocal8Bit(error.what()));
    }
    workerEngine_.reset();
    done_ = true;
    Q_EMIT done();
}

void BackgroundOpen::wait() {
    if (!done_)
        worker_.waitForFinished();
    if (error_)
        throw *error_;
}
