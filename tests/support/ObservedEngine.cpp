#include "ObservedEngine.h"

#include "data/DbError.h"

#include <QThread>
#include <optional>

int ObservedEngine::Log::selectsOf(const QString& sql) const {
    const QMutexLocker lock(&mutex);
    return selects.value(sql);
}

int ObservedEngine::Log::selectsStartingWith(const QString& prefix) const {
    const QMutexLocker lock(&mutex);
    int total = 0;
    for (auto it = selects.constBegin(); it != selects.constEnd(); ++it)
        if (it.key().startsWith(prefix))
            total += it.value();
    return total;
}

int ObservedEngine::Log::allSelects() const {
    const QMutexLocker lock(&mutex);
    int total = 0;
    for (const int count : selects)
        total += count;
    return total;
}

QList<QThread*> ObservedEngine::Log::selectThreads() const {
    const QMutexLocker lock(&mutex);
    return threads;
}

bool ObservedEngine::Log::wasInterrupted() const {
    const QMutexLocker lock(&mutex);
    return interrupted;
}

ObservedEngine::ObservedEngine(std::unique_ptr<Engine> real) : real_(std::move(real)) {}

ObservedEngine::~ObservedEngine() = default;

void ObservedEngine::setSelectDelay(int milliseconds) {
    const QMutexLocker lock(&log_->mutex);
    log_->delayMs = milliseconds;
}

void ObservedEngine::failSelectsWith(const DbError& error) {
    const QMutexLocker lock(&log_->mutex);
    log_->failure = std::make_unique<DbError>(error);
}

void ObservedEngine::interrupt() {
    {
        const QMutexLocker lock(&log_->mutex);
        log_->interrupted = true;
        log_->wake.wakeAll();
    }
    real_->interrupt();
}

ResultTable ObservedEngine::select(const QString& sql, const Params& params) {
    std::optional<DbError> failure;
    {
        QMutexLocker lock(&log_->mutex);
        ++log_->selects[sql];
        if (!log_->threads.contains(QThread::currentThread()))
            log_->threads << QThread::currentThread();
        if (log_->delayMs > 0 && !log_->interrupted)
            log_->wake.wait(&log_->mutex, static_cast<unsigned long>(log_->delayMs));
        if (log_->interrupted)
            failure = DbError(DbError::Kind::General, QStringLiteral("interrupted"));
        else if (log_->failure)
            failure = *log_->failure;
    }
    if (failure)
        throw *failure;
    return real_->select(sql, params);
}
