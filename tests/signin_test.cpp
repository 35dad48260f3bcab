// Sign-in through the real widgets: names, passwords, role menus, greeting, change of user.
#include "GuiDriver.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "data/TDataModule3.h"
#include "ui/DbLookupComboBox.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

// The menu entries a user can reach: the visible top-level role menus, and the items of
// "Справочники" when that menu is visible.
QString menusShown(TForm1* form) {
    QStringList shown;
    for (QAction* action : {form->N3, form->N5, form->N6, form->C1})
        if (action->isVisible())
            shown << action->objectName();
    if (form->C1->isVisible())
        for (QAction* action : {form->N2, form->N4})
            if (action->isVisible())
                shown << action->objectName();
    return shown.join(' ');
}

} // namespace

class SignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initTestApplication(); }
    void init() { MessageBox::startRecording(); }
    void cleanup() {
        QCOMPARE(MessageBox::unansweredQuestions(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void menusFollowTheRoleFlags_data() {
        QTest::addColumn<bool>("tutor");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("menus");
        QTest::newRow("no role") << false << false << false << false << "";
        QTest::newRow("tutor") << true << false << false << false << "N3 C1 N4";
        QTest::newRow("expert") << false << true << false << false << "N5";
        QTest::newRow("head") << false << false << true << false << "N6 C1 N2 N4";
        QTest::newRow("admin") << false << false << false << true << "C1 N2 N4";
        QTest::newRow("tutor+head") << true << false << true << false << "N3 N6 C1 N2 N4";
        QTest::newRow("tutor+admin") << true << false << false << true << "N3 C1 N2 N4";
        QTest::newRow("tutor+expert") << true << true << false << false << "N3 N5 C1 N4";
        QTest::newRow("all") << true << true << true << true << "N3 N5 N6 C1 N2 N4";
    }
    void menusFollowTheRoleFlags() {
        QFETCH(bool, tutor);
        QFETCH(bool, expert);
        QFETCH(bool, head);
        QFETCH(bool, admin);
        QFETCH(QString, menus);
        TestDatabase db;
        db.addUser("Пользователь Один", "secret", tutor, expert, head, admin);
        Program program;
        QCOMPARE(startAndSignIn(program, "Пользователь Один", "secret"), Program::Outcome::SignedIn);
        QCOMPARE(menusShown(program.Form1.get()), menus);
        QCOMPARE(program.state.f, true);
        QVERIFY(program.Form1->isVisible());
        QCOMPARE(program.Form1->sLabelFX6->text(), QStringLiteral("Здравствуйте, Пользователь Один"));
    }
};

QTEST_MAIN(SignInTest)
#include "signin_test.moc"
