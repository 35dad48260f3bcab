#include "BenchStartup.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "data/TDataModule3.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

// A user every demo database has, and his password.
const QString user = QStringLiteral("Беляева Светлана Викторовна");
const QString password = QStringLiteral("all");
constexpr int typingMs = 1000;

} // namespace

namespace BenchStartup {

int run() {
    QTextStream out(stdout);

    Theme::apply(*qApp);
    MessageBox::startRecording();
    Program program;
    QElapsedTimer signIn;
    bool typed = false;

    // Runs inside the sign-in window's own event loop: the window is shown and takes keys.
    QTimer::singleShot(0, qApp, [&] {
        TForm2* window = program.signInAtStart;
        if (!window || !window->isVisible())
            return;
        out << "signin_ready" << Qt::endl;
        QElapsedTimer typing;
        typing.start();
        // The user picks his name and types the password, a key at a time.
        window->sDBLookupComboBox1->setFocus();
        const int row = window->sDBLookupComboBox1->findText(user);
        window->sDBLookupComboBox1->chooseRow(row);
        for (const QChar c : password) {
            QTest::sendKeyEvent(QTest::Click, window->sEdit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::qWait(typingMs / static_cast<int>(password.size() + 1));
        }
        QTest::qWait(std::max<int>(0, typingMs - static_cast<int>(typing.elapsed())));
        typed = window->sEdit1->text() == password;
        signIn.start();
        window->sBitBtn1->click();
    });
    const Program::Outcome outcome = program.start();
    if (outcome != Program::Outcome::SignedIn || !typed) {
        for (const auto& shown : MessageBox::takeShown())
            out << "error " << QString(shown.text).replace('\n', ' ') << Qt::endl;
        return 1;
    }
    QApplication::processEvents(); // the overview painted
    const double ms = BenchFigures::elapsedMs(signIn);
    if (program.Form1->sDBGrid3->model()->rowCount() == 0) {
        out << "error the overview is empty" << Qt::endl;
        return 1;
    }
    out << "signin_to_overview_ms " << QString::number(ms, 'f', 1) << Qt::endl;
    return 0;
}

} // namespace BenchStartup
