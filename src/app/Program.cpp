#include "Program.h"

#include "DailyBackupJob.h"
#include "DatabaseSettings.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm5.h"
#include "data/Clock.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/FileBackup.h"
#include "data/TDataModule3.h"
#include "report/TForm4.h"
#include "widgets/ActionGuard.h"
#include "widgets/MessageBox.h"
#include "widgets/WaitCursor.h"

#include <QCoreApplication>

Program::Program() = default;

Program::~Program() {
    // An unfinished copy stops first; then the windows, which refer to the data module's datasets.
    dailyBackup.reset();
    Form1.reset();
    DataModule3.reset();
}

bool Program::createWindows() {
    Form1 = std::make_unique<TForm1>(state);
    QString writeProblem;
    try {
        database = DatabaseSettings::choose(QCoreApplication::arguments());
        auto engine = openDatabase(database.location);
        writeProblem = DatabaseFile::writeProblem(database.location, *engine);
        DataModule3 = std::make_unique<TDataModule3>(std::move(engine));
        WaitCursor::showWaitsOf(DataModule3->engine());
    } catch (const DbError& error) {
        MessageBox::error(nullptr, userMessage(error));
        return false;
    }
    // A file the user may read but not write: he learns it now, not at his first save.
    if (!writeProblem.isEmpty())
        MessageBox::information(nullptr, writeProblem);
    Form1->bindDataModule(*DataModule3);
    Form4 = new TForm4(*DataModule3, Form1.get());
    Form5 = new TForm5(DataModule3->engine(),
                       QStringLiteral("%1 (%2)").arg(database.location.describe(), database.source), Form1.get());
    signInAtStart = new TForm2(*DataModule3, state, Form1.get());
    // The second sign-in window serves "Сменить пользователя"; the first is never shown again.
    signInForChange = new TForm2(*DataModule3, state, Form1.get());
    for (TForm2* signIn : {signInAtStart, signInForChange}) {
        QObject::connect(signIn, &TForm2::signInStarted, Form1.get(), &TForm1::hideRoleMenus);
        QObject::connect(signIn, &TForm2::signedIn, Form1.get(), &TForm1::applySession);
    }
    QObject::connect(signInForChange, &TForm2::programEndRequested, Form1.get(), &TForm1::endWithoutQuestion);
    Form1->setWindows(signInForChange, Form4, Form5);
    startDailyBackup();
    return true;
}

void Program::startDailyBackup() {
    // A server keeps its own copies; the file is copied here, once a day, while the user works.
    if (database.location.isServer())
        return;
    dailyBackup = std::make_unique<DailyBackupJob>(database.location.folder, Clock::today());
    QObject::connect(dailyBackup.get(), &DailyBackupJob::finished, Form1.get(), [this] {
        backupNotice.record(DataModule3->engine(), dailyBackup->outcome());
        if (state.f)
            tellBackupNotice();
    });
    for (TForm2* signIn : {signInAtStart, signInForChange})
        QObject::connect(signIn, &TForm2::signedIn, Form1.get(), [this] { tellBackupNotice(); });
}

void Program::tellBackupNotice() {
    const QString notice =
        backupNotice.takeFor(state, DataModule3->engine(), FileBackup::backupsFolder(database.location.folder));
    if (!notice.isEmpty())
        MessageBox::information(Form1.get(), notice);
}

Program::Outcome Program::start() {
    if (!createWindows())
        return Outcome::Failed;
    signInAtStart->exec();
    if (!state.f)
        return Outcome::Ended;
    Form1->show();
    Form1->activateWindow(); // keys go to the main window once the sign-in has closed
    return Outcome::SignedIn;
}
