// Sign-in through the real widgets: names, passwords, role menus, greeting, change of user.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/RoleMenus.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "data/PasswordHash.h"
#include "data/TDataModule3.h"
#include "widgets/CaptionBar.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"

#include <QToolButton>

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

class SignInTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Every combination of the four flags (t e d a), against the menu entries a user sees.
    void roleMenuTable_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("entries");
        QTest::newRow("----") << "----"
                              << "N4";
        QTest::newRow("t---") << "t---"
                              << "N3 C1 N4";
        QTest::newRow("-e--") << "-e--"
                              << "N5 N4";
        QTest::newRow("te--") << "te--"
                              << "N3 N5 C1 N4";
        QTest::newRow("--d-") << "--d-"
                              << "N6 C1 N2 N4 JournalItem";
        QTest::newRow("t-d-") << "t-d-"
                              << "N3 N6 C1 N2 N4 JournalItem";
        QTest::newRow("-ed-") << "-ed-"
                              << "N5 N6 C1 N2 N4 JournalItem";
        QTest::newRow("ted-") << "ted-"
                              << "N3 N5 N6 C1 N2 N4 JournalItem";
        QTest::newRow("---a") << "---a"
                              << "C1 N2 N4 JournalItem";
        QTest::newRow("t--a") << "t--a"
                              << "N3 C1 N2 N4 JournalItem";
        QTest::newRow("-e-a") << "-e-a"
                              << "N5 C1 N2 N4 JournalItem";
        QTest::newRow("te-a") << "te-a"
                              << "N3 N5 C1 N2 N4 JournalItem";
        QTest::newRow("--da") << "--da"
                              << "N6 C1 N2 N4 JournalItem";
        QTest::newRow("t-da") << "t-da"
                              << "N3 N6 C1 N2 N4 JournalItem";
        QTest::newRow("-eda") << "-eda"
                              << "N5 N6 C1 N2 N4 JournalItem";
        QTest::newRow("teda") << "teda"
                              << "N3 N5 N6 C1 N2 N4 JournalItem";
    }
    void roleMenuTable() {
        QFETCH(QString, flags);
        QFETCH(QString, entries);
        const Roles roles{flags[0] == 't', flags[1] == 'e', flags[2] == 'd', flags[3] == 'a'};
        QCOMPARE(RoleMenus::visibleEntries(roles).join(' '), entries);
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

    void passwordMustMatchExactly_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << QVariant("Пароль 1") << "Пароль 1" << true;
        QTest::newRow("letter case") << QVariant("Пароль 1") << "пароль 1" << false;
        QTest::newRow("leading blank") << QVariant("Пароль 1") << " Пароль 1" << false;
        QTest::newRow("trailing blank") << QVariant("Пароль 1") << "Пароль 1 " << false;
        QTest::newRow("no value, empty field") << QVariant() << "" << false;
        QTest::newRow("no value, typed") << QVariant() << "x" << false;
        QTest::newRow("empty text, empty field") << QVariant("") << "" << true;
    }
    void passwordMustMatchExactly() {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestDatabase db;
        db.addUser("Пользователь", stored, true);
        Program program;
        bool stillOpen = false;
        QString fieldAfter;
        whenModalShows("Form2", [&](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            signIn(form, "Пользователь", typed);
            stillOpen = form->isVisible();
            fieldAfter = form->sEdit1->text();
            if (stillOpen)
                form->sBitBtn2->click();
        });
        QCOMPARE(program.start() == Program::Outcome::SignedIn, accepted);
        QCOMPARE(stillOpen, !accepted);
        if (!accepted) {
            QCOMPARE(fieldAfter, QString()); // emptied: typing again does not add to the wrong password
            const auto shown = MessageBox::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("Пароль введен неверно. Повторите."));
            QCOMPARE(program.state.id_t, 0);
        }
    }

    void wrongThenRightPassword() {
        TestDatabase db;
        const qint64 id = db.addUser("Пользователь", "right", false, true);
        Program program;
        whenModalShows("Form2", [](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            signIn(form, "Пользователь", "wrong");
            form->sEdit1->setText("right");
            QTest::keyClick(form->sEdit1, Qt::Key_Return); // Enter presses "Войти"
        });
        QCOMPARE(program.start(), Program::Outcome::SignedIn);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(program.state.id_t, id);
        QVERIFY(program.Form1->N5->isVisible());
    }

    void noNameChosen() {
        TestDatabase db;
        db.addUser("Пользователь", "");
        Program program;
        whenModalShows("Form2", [](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            form->sBitBtn1->click();
            QVERIFY(form->isVisible());
            QTest::keyClick(form, Qt::Key_Escape); // Escape does what "Закрыть" does
            QVERIFY(!form->isVisible());
        });
        QCOMPARE(program.start(), Program::Outcome::Ended);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Выберите ФИО"));
        QVERIFY(!program.state.f);
    }

    void duplicateNamesDecideByTheChosenEntry() {
        TestDatabase db;
        db.addUser("Тёзка", "first", true);
        const qint64 second = db.addUser("Тёзка", "second", false, true);
        Program program;
        whenModalShows("Form2", [](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            form->sDBLookupComboBox1->chooseRow(1);
            form->sEdit1->setText("second");
            form->sBitBtn1->click();
        });
        QCOMPARE(program.start(), Program::Outcome::SignedIn);
        QCOMPARE(program.state.id_t, second);
        QVERIFY(program.Form1->N5->isVisible());
        QVERIFY(!program.Form1->N3->isVisible());
    }

    void changeOfUser() {
        TestDatabase db;
        db.addUser("Администратор", "a", false, false, false, true);
        const qint64 expert = db.addUser("Эксперт", "e", false, true);
        Program program;
        QCOMPARE(startAndSignIn(program, "Администратор", "a"), Program::Outcome::SignedIn);
        TForm1* form1 = program.Form1.get();
        QVERIFY(form1->C1->isVisible());
        QVERIFY(program.signInForChange->sDBLookupComboBox1->keyValue().isNull()); // first showing: no name

        whenModalShows("Form2", [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Эксперт", "e"); });
        form1->N11->trigger();
        QCOMPARE(program.state.id_t, expert);
        QVERIFY(!form1->C1->isVisible());
        QVERIFY(form1->N5->isVisible());
        QCOMPARE(form1->sLabelFX6->text(), QStringLiteral("Здравствуйте, Эксперт"));

        // The next showing offers the name chosen before, with an empty password field; a wrong
        // password leaves the role menus hidden.
        QString shownName, shownPassword;
        whenModalShows("Form2", [&](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            shownName = form->sDBLookupComboBox1->text();
            shownPassword = form->sEdit1->text();
            form->sEdit1->setText("wrong");
            form->sBitBtn1->click();
            QVERIFY(!program.Form1->N5->isVisible());
            form->sBitBtn2->click(); // ends the program without the close question
        });
        form1->N11->trigger();
        QCOMPARE(shownName, QStringLiteral("Эксперт"));
        QCOMPARE(shownPassword, QString());
        QCOMPARE(MessageBox::takeShown().size(), 1); // the wrong password only
        QVERIFY(!form1->isVisible());
    }

    // A database whose passwords an earlier version kept as typed still signs its users in; an
    // administrator is told, once, that `ocenki-db upgrade` hashes them.
    void passwordsKeptAsTypedStillSignInAndAreTold_data() {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator") << true;
        QTest::newRow("tutor") << false;
    }
    void passwordsKeptAsTypedStillSignInAndAreTold() {
        QFETCH(bool, administrator);
        TestDatabase db;
        db.addUser("Пользователь", "x", !administrator, false, false, administrator);
        db.engine().execute("update spr set pass='Пароль 1'", {});
        Program program;
        QCOMPARE(startAndSignIn(program, "Пользователь", "Пароль 1"), Program::Outcome::SignedIn);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), administrator ? 1 : 0);
        if (administrator)
            QVERIFY2(shown[0].text.contains("ocenki-db upgrade"), qPrintable(shown[0].text));
    }

    // Another copy changes a user while this one runs: "Войти" goes by what the file holds now,
    // and the name list shows the users as they are when the window opens.
    void signInGoesByTheFileNotAnEarlierList_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("menus");
        QTest::newRow("password changed, old one typed") << "update spr set pass=:hash where fio='Эксперт'"
                                                         << "old" << false << "";
        QTest::newRow("password changed, new one typed") << "update spr set pass=:hash where fio='Эксперт'"
                                                         << "new" << true << "N5";
        QTest::newRow("role taken away") << "update spr set pr_e=0, pr_d=1 where fio='Эксперт'"
                                         << "old" << true << "N6 C1 N2 N4";
        QTest::newRow("deleted") << "delete from spr where fio='Эксперт'"
                                 << "old" << false << "";
    }
    void signInGoesByTheFileNotAnEarlierList() {
        QFETCH(QString, change);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, menus);
        TestDatabase db;
        db.addUser("Администратор", "a", false, false, false, true);
        const qint64 expert = db.addUser("Эксперт", "old", false, true);
        Program program;
        QCOMPARE(startAndSignIn(program, "Администратор", "a"), Program::Outcome::SignedIn);
        db.addUser("Новенький", "n"); // added by another copy after this one started
        QStringList listed;
        bool stillOpen = false;
        whenModalShows("Form2", [&](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            for (int i = 0; i < form->sDBLookupComboBox1->count(); ++i)
                listed << form->sDBLookupComboBox1->itemText(i);
            form->sDBLookupComboBox1->chooseRow(form->sDBLookupComboBox1->findText("Эксперт"));
            // meanwhile, in another copy
            db.engine().execute(change,
                                change.contains(":hash") ? Params{{"hash", PasswordHash::make("new", 4)}} : Params{});
            form->sEdit1->setText(typed);
            form->sBitBtn1->click();
            stillOpen = form->isVisible();
            if (stillOpen)
                signIn(form, "Администратор", "a");
        });
        program.Form1->N11->trigger();
        QCOMPARE(listed, QStringList({"Администратор", "Новенький", "Эксперт"}));
        QCOMPARE(stillOpen, !accepted);
        QCOMPARE(program.state.id_t, accepted ? qint32(expert) : qint32(1));
        if (accepted)
            QCOMPARE(menusShown(program.Form1.get()), menus);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), accepted ? 0 : 1);
        if (!accepted)
            QVERIFY(shown[0].text == QStringLiteral("Пароль введен неверно. Повторите.") ||
                    shown[0].text.contains(QStringLiteral("больше нет в справочнике")));
    }

    void deletedUserCannotSignIn() {
        TestDatabase db;
        db.addUser("Администратор", "a", false, false, false, true);
        const qint64 gone = db.addUser("Уволенный", "u");
        Program program;
        QCOMPARE(startAndSignIn(program, "Администратор", "a"), Program::Outcome::SignedIn);
        whenModalShows("Form2", [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Уволенный", "u"); });
        program.Form1->N11->trigger();
        QCOMPARE(program.state.id_t, gone);
        db.engine().execute("delete from spr where id=:p1", {{"p1", gone}}); // by an administrator elsewhere
        program.DataModule3->ADOQuery1->requery();
        whenModalShows("Form2", [](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            QCOMPARE(form->sDBLookupComboBox1->text(), QStringLiteral("Уволенный"));
            form->sEdit1->setText("u");
            form->sBitBtn1->click();
            QVERIFY(form->isVisible());
            signIn(form, "Администратор", "a");
        });
        program.Form1->N11->trigger();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains("больше нет в справочнике"));
        QVERIFY(program.Form1->C1->isVisible());
    }

    void nameListFollowsTheUsersOrder() {
        TestDatabase db;
        db.addUser("Борисов", "1", false, false, false, true, "учитель");
        db.addUser("Андреев", "1", false, false, false, false, "директор");
        db.addUser("Васильев", "1", false, false, false, false, "завуч");
        Program program;
        QCOMPARE(startAndSignIn(program, "Борисов", "1"), Program::Outcome::SignedIn);
        program.DataModule3->ADOQuery1->setSort("dolg");
        QStringList names;
        whenModalShows("Form2", [&](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            for (int i = 0; i < form->sDBLookupComboBox1->count(); ++i)
                names << form->sDBLookupComboBox1->itemText(i);
            signIn(form, "Борисов", "1");
        });
        program.Form1->N11->trigger();
        QCOMPARE(names, QStringList({"Андреев", "Васильев", "Борисов"}));
    }

    void windowLooksRight() {
        TestDatabase db;
        db.addUser("Пользователь", "1");
        Program program;
        whenModalShows("Form2", [](QWidget* modal) {
            auto* form = static_cast<TForm2*>(modal);
            QCOMPARE(form->clientArea()->size(), QSize(378, 496));
            QCOMPARE(form->sEdit1->echoMode(), QLineEdit::Password);
            QVERIFY(form->sBitBtn1->isDefault());
            QVERIFY(!form->captionBar()->findChild<QToolButton*>()); // no close box
            QCOMPARE(form->captionBar()->text(), QStringLiteral("..::Авторизация::.."));
            QCOMPARE(form->sDBLookupComboBox1->accessibleName(), QStringLiteral("Выберите ФИО"));
            GuiDriver::screenshot(form, "signin_window");
            form->sBitBtn2->click();
        });
        program.start();
    }
};

QTEST_MAIN(SignInTest)
#include "signin_test.moc"
