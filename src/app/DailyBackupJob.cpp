#include "DailyBackupJob.h"

#include <exception>

DailyBackupJob::DailyBackupJob(const QString& folder, const QDate& today, QObject* parent) : QObject(parent) {
    // Behind the start-up's reads and the user's work, yet never starved: the copy holds the
    // file's shared lock at each step (see Worker::setNiceness).
    worker_.setNiceness(10);
    connect(&worker_, &Worker::finished, this, [this] {
        try {
            outcome_ = worker_.result();
        } catch (const std::exception& error) { // the copy tells its own failures; this is memory, say
            outcome_ = {DailyBackup::Outcome::What::Failed, {}, QString::fromLocal8Bit(error.what())};
        } catch (...) {
            outcome_ = {DailyBackup::Outcome::What::Failed, {}, QStringLiteral("неизвестная ошибка")};
        }
        Q_EMIT finished();
    });
    // A copy left unfinished at the end is made again at the next start.
    worker_.start(
        [folder, today](WorkProgress& progress) { return DailyBackup::run(folder, today, progress.cancelFlag()); });
}

// The worker asks the copy to stop and waits for it.
DailyBackupJob::~DailyBackupJob() = default;
