#pragma once

#include "data/DailyBackup.h"

#include <QString>

class Engine;
struct Session;

// A day's copy that failed is told to an administrator: to the first one who signs in, on any
// computer, once. The notice waits in the database's settings; where it cannot be written there,
// it waits in this program.
class BackupNotice {
public:
    // Records a failed copy; anything else is no news.
    void record(Engine& engine, const DailyBackup::Outcome& outcome);
    // The notice for the signed-in user, taken (it is not told again), or "" for none.
    QString takeFor(const Session& session, Engine& engine, const QString& backupsFolder);

    static constexpr const char* settingName = "backup.failure";

private:
    QString waiting_; // the notice that could not be written to the database
};
