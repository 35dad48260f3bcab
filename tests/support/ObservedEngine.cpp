#include "ObservedEngine.h"

#include "data/DbError.h"

#include <QThread>

ObservedEngine::ObservedEngine(std::unique_ptr<Engine> real) : real_(std::move(real)) {}

ObservedEngine::~ObservedEngine() = default;

void ObservedEngine::setSelectDelay(int milliseconds) {
    const QMutexLocker lock(&mutex_);
    delayMs_ = milliseconds;
}

void ObservedEngine::failSelectsWith(const DbError& error) {
    const QMutexLocker lock(&mutex_);
    failure_ = std::make_unique<DbError>(error);
}

int ObservedEngine::selects(const QString& sql) const {
    const QMutexLocker lock(&mutex_);
    return selects_.value(sql);
}

int ObservedEngine::selects() const {
    const QMutexLocker lock(&mutex_);
    int total = 0;
    for (const int count : selects_)
        total += count;
    return total;
}

QList<QThread*> ObservedEngine::threads() const {
    const QMutexLocker lock(&mutex_);
    return threads_;
}

ResultTable ObservedEngine::select(const QString& sql, const Params& params) {
    int delay = 0;
    std::optional<DbError> failure;
    {
        const QMutexLocker lock(&mutex_);
        ++selects_[sql];
        if (!threads_.contains(QThread::currentThread()))
            threads_ << QThread::currentThread();
        delay = delayMs_;
        if (failure_)
            failure = *failure_;
    }
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));
    if (failure)
        throw *failure;
    return real_->select(sql, params);
}
