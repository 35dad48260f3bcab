#pragma once

#include "data/DailyBackup.h"
#include "data/Worker.h"

#include <QObject>
#include <QString>

// The day's copy of spr.res, made on a thread of its own while the user signs in and works, so
// that start-up does not wait for it. The copy reads the file a few pages at a time: other
// clients wait for it at most a moment.
class DailyBackupJob : public QObject {
    Q_OBJECT
public:
    // Starts at once on the database file of `folder` (the working directory when empty).
    DailyBackupJob(const QString& folder, const QDate& today, QObject* parent = nullptr);
    // An unfinished copy is stopped and removed: the next start of the day makes it again.
    ~DailyBackupJob() override;

    bool isFinished() const { return worker_.isFinished(); }
    const DailyBackup::Outcome& outcome() const { return outcome_; }

Q_SIGNALS:
    void finished();

private:
    DailyBackup::Outcome outcome_{DailyBackup::Outcome::What::MadeElsewhere, {}, {}};
    ResultWorker<DailyBackup::Outcome> worker_{QStringLiteral("DailyBackup")};
};
