#pragma once

#include "BackupNotice.h"
#include "DatabaseSettings.h"
#include "data/Session.h"

#include <memory>

class DailyBackupJob;
class TDataModule3;
class TForm1;
class TForm2;
class TForm4;
class TForm5;

// The program's windows and data module, created in the start-up order: main window (hidden),
// data module, report and About windows, then the sign-in.
class Program {
public:
    enum class Outcome { SignedIn, Ended, Failed };

    Program();
    ~Program();

    // Runs the start-up up to the end of the first sign-in. A database that cannot be opened
    // is reported in an error box before any window shows (Failed).
    Outcome start();

    // Start-up up to the sign-in window, without showing it: the main window (hidden), the
    // data module, the report and About windows and both sign-in windows. False when the
    // database cannot be opened (already reported).
    bool createWindows();

    Session state;
    DatabaseSettings::Choice database; // which database is in use, and what chose it
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TDataModule3> DataModule3;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm2* signInAtStart = nullptr;
    TForm2* signInForChange = nullptr;
    // The day's copy of the database file, made while the user works (none on a server).
    std::unique_ptr<DailyBackupJob> dailyBackup;

private:
    void startDailyBackup();
    // A failed copy is told to an administrator who signs in.
    void tellBackupNotice();
    BackupNotice backupNotice;
};
