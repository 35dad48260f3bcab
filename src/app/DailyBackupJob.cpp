#include "DailyBackupJob.h"

#include <QThread>

DailyBackupJob::DailyBackupJob(const QString& folder, const QDate& today, QObject* parent) : QObject(parent) {
    thread_ = QThread::create([this, folder, today] { outcome_ = DailyBackup::run(folder, today, &cancel_); });
    connect(thread_, &QThread::finished, this, [this] {
        finished_ = true;
        Q_EMIT finished();
    });
    // Only while a core has nothing else to do (on Linux, SCHED_IDLE): the start-up's reads and the
    // user's work go first; a copy left unfinished at the end is made again at the next start.
    thread_->start(QThread::IdlePriority);
}

DailyBackupJob::~DailyBackupJob() {
    cancel_ = true;
    thread_->wait();
    delete thread_;
}
