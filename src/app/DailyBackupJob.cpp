#include "DailyBackupJob.h"

#include <QThread>

DailyBackupJob::DailyBackupJob(const QString& folder, const QDate& today, QObject* parent) : QObject(parent) {
    thread_ = QThread::create([this, folder, today] { outcome_ = DailyBackup::run(folder, today, &cancel_); });
    connect(thread_, &QThread::finished, this, [this] {
        finished_ = true;
        Q_EMIT finished();
    });
    // At a low priority: the user's work goes first on a busy computer.
    thread_->start(QThread::LowPriority);
}

DailyBackupJob::~DailyBackupJob() {
    cancel_ = true;
    thread_->wait();
    delete thread_;
}
