// The users directory through the real widgets: adding, deleting, the card's in-place edit.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "data/PasswordHash.h"
#include "data/TDataModule3.h"
#include "directories/UsersView.h"
#include "widgets/DbCheckBox.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

const QString admin = QStringLiteral("Администратор");

// Whether the user's stored password is a hash (never the text itself) of `password`.
bool storedPasswordIs(TestDatabase& db, const QString& fio, const QString& password) {
    const QString stored = db.scalar(QStringLiteral("select pass from spr where fio=:p1"), {{"p1", fio}}).toString();
    return PasswordHash::isHash(stored) && PasswordHash::matches(password, stored);
}

// A started program signed in as the standard administrator, with the users view open.
struct UsersFixture {
    TestDatabase db{TestDatabase::Content::Reference};
    Program program;
    UsersView* view = nullptr;

    bool open() {
        if (startAndSignIn(program, admin, QStringLiteral("admin")) != Program::Outcome::SignedIn)
            return false;
        program.Form1->N2->trigger();
        view = qobject_cast<UsersView*>(program.Form1->sPanel1);
        return view && view->isVisible();
    }
    Dataset* users() const { return program.DataModule3->ADOQuery1; }
    qint64 count(const QString& fio) {
        return db.scalar(QStringLiteral("select count(*) from spr where fio=:p1"), {{"p1", fio}}).toLongLong();
    }
    qint64 total() { return db.scalar(QStringLiteral("select count(*) from spr")).toLongLong(); }
    // Clicks the list's row showing that name, as a user does; true when it became current.
    bool choose(const QString& fio) {
        const int row = users()->findRow(QStringLiteral("fio"), fio);
        if (row < 0)
            return false;
        const QRect cell = view->sDBGrid1->visualRect(view->sDBGrid1->model()->index(row, 0));
        QTest::mouseClick(view->sDBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        return users()->text(QStringLiteral("fio")) == fio;
    }
    QString errorShown() {
        const auto shown = MessageBox::takeShown();
        return shown.size() == 1 && shown[0].kind == MessageBox::Kind::Error ? shown[0].text : QString();
    }
};

} // namespace

class UsersTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    void viewShowsListAndCardOfTheSignedInUser() {
        UsersFixture f;
        f.db.addUser("Борисов Борис", "b", false, false, false, false, "Учитель");
        QVERIFY(f.open());
        QAbstractItemModelTester tester(f.view->sDBGrid1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.view->geometry(), f.program.Form1->viewArea());
        QCOMPARE(f.view->sDBGrid1->model()->rowCount(), 2);
        QCOMPARE(f.view->sDBGrid1->columnWidth(0), 328);
        QCOMPARE(f.view->sDBGrid1->columnWidth(1), 223);
        QCOMPARE(f.view->sDBGrid1->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(f.view->sDBEdit1->text(), admin);
        QVERIFY(f.view->sDBCheckBox4->isChecked());
        QVERIFY(f.view->sDBEdit2->text().isEmpty()); // the stored password is never shown, not even as dots
        QCOMPARE(f.view->sEdit2->echoMode(), QLineEdit::Normal);
        screenshot(f.program.Form1.get(), "users_view");
    }

    void tabReachesEveryControlInOrder() {
        UsersFixture f;
        QVERIFY(f.open());
        QCOMPARE(tabOrder(f.view, f.view->search).join(' '),
                 QStringLiteral("UsersSearch sDBGrid1 sDBEdit1 sDBCheckBox1 sDBCheckBox2 sDBCheckBox3 "
                                "sDBCheckBox4 sDBEdit2 sBitBtn11 sEdit1 sEdit2 sEdit3 sCheckBox1 "
                                "sCheckBox2 sCheckBox3 sCheckBox4 sBitBtn1 sBitBtn2"));
    }

    // An empty field stops the addition, silently; a name of blanks only counts as empty, a
    // password of blanks is a password.
    void addNeedsNameAndPassword_data() {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("added");
        QTest::newRow("both given") << "Иванов Иван"
                                    << "secret" << true;
        QTest::newRow("blank name") << "   "
                                    << "secret" << false;
        QTest::newRow("empty name") << ""
                                    << "secret" << false;
        QTest::newRow("empty password") << "Иванов Иван"
                                        << "" << false;
    }
    void addNeedsNameAndPassword() {
        QFETCH(QString, fio);
        QFETCH(QString, password);
        QFETCH(bool, added);
        UsersFixture f;
        QVERIFY(f.open());
        f.view->sEdit1->setText(fio);
        f.view->sEdit2->setText(password);
        f.view->sBitBtn1->click();
        QCOMPARE(f.total(), qint64(added ? 2 : 1));
        QCOMPARE(f.users()->recordCount(), added ? 2 : 1);
        if (added)
            QVERIFY(storedPasswordIs(f.db, fio, password));
        QCOMPARE(f.view->sEdit1->text(), added ? QString() : fio);
        QCOMPARE(f.view->sEdit2->text(), added ? QString() : password);
    }

    void addKeepsPositionAndRolesAndShowsFirstRow() {
        UsersFixture f;
        QVERIFY(f.open());
        f.view->sEdit1->setText("Яковлев Яков");
        f.view->sEdit2->setText("pw");
        f.view->sEdit3->setText("Учитель истории");
        f.view->sCheckBox1->click();
        f.view->sCheckBox3->click();
        QTest::keyClick(f.view->sEdit2, Qt::Key_Return); // Enter adds, as "Добавить" does

        const Params who{{"p1", "Яковлев Яков"}};
        QCOMPARE(
            f.db.scalar("select dolg || '|' || pr_t || pr_e || pr_d || pr_a from spr where fio=:p1", who).toString(),
            QStringLiteral("Учитель истории|1010"));
        QVERIFY(storedPasswordIs(f.db, "Яковлев Яков", "pw"));
        QCOMPARE(f.users()->currentRow(), 0);
        QCOMPARE(f.view->sDBEdit1->text(), admin);
        QCOMPARE(f.view->sEdit3->text(), QStringLiteral("Учитель истории"));
        QVERIFY(f.view->sCheckBox1->isChecked() && !f.view->sCheckBox2->isChecked());
        QVERIFY(f.view->sCheckBox3->isChecked() && !f.view->sCheckBox4->isChecked());
    }

    void addWaitsForTheCardEdit() {
        // The card's edit goes first; one that cannot be written stops the addition, so a
        // second press after the correction cannot add the same user twice.
        UsersFixture f;
        QVERIFY(f.open());
        f.users()->setFieldValue("fio", QString(256, QChar(u'я')));
        const qint64 before = f.total();
        f.view->sEdit1->setText("Новый Пользователь");
        f.view->sEdit2->setText("p");
        f.view->sBitBtn1->click();
        QVERIFY(!f.errorShown().isEmpty());
        QCOMPARE(f.total(), before);
        QCOMPARE(f.view->sEdit1->text(), QStringLiteral("Новый Пользователь"));
        f.users()->cancelEdit();
    }

    // Two people of one name could not be told apart in the sign-in list: the second is refused,
    // and what was typed stays for correcting.
    void sameNameTwiceIsRefused() {
        UsersFixture f;
        QVERIFY(f.open());
        for (int i = 0; i < 2; ++i) {
            f.view->sEdit1->setText("Петров Пётр");
            f.view->sEdit2->setText("p");
            f.view->sBitBtn1->click();
        }
        QCOMPARE(f.count("Петров Пётр"), qint64(1));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("уже есть в справочнике"), qPrintable(shown[0].text));
        QCOMPARE(f.view->sEdit1->text(), QStringLiteral("Петров Пётр"));
        QCOMPARE(f.view->sDBGrid1->model()->rowCount(), 2);
    }

    // What the add area takes and what it refuses with a sentence naming the field; what is
    // refused is not stored, and what was typed stays for correcting.
    void addAreaInput_data() {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("refusal"); // "" when stored exactly
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("255 characters") << QString(255, u'Ж') << "p"
                                        << ""
                                        << "";
        QTest::newRow("255 emoji") << emoji.repeated(255) << "p"
                                   << ""
                                   << "";
        QTest::newRow("quotes and percent") << R"(О'Нил "Ян" 100%_\)"
                                            << "p'%"
                                            << "Учитель"
                                            << "";
        QTest::newRow("256 characters") << QString(256, u'Ж') << "p"
                                        << ""
                                        << "255 символов не помещается в базу данных (поле «ФИО»)";
        QTest::newRow("256 emoji") << emoji.repeated(256) << "p"
                                   << ""
                                   << "255 символов не помещается в базу данных (поле «ФИО»)";
        QTest::newRow("NUL in the name") << QStringLiteral("Я") + QChar(0) + QString(10, u'x') << "p"
                                         << ""
                                         << "В поле «ФИО» есть управляющие";
        QTest::newRow("line break in the name") << "Иванов\nИван"
                                                << "p"
                                                << ""
                                                << "В поле «ФИО» есть управляющие";
        QTest::newRow("override in the name") << QStringLiteral("Иванов\u202EИван") << "p"
                                              << ""
                                              << "В поле «ФИО» есть управляющие";
        QTest::newRow("ESC in the password") << "Иванов"
                                             << "p\x1b"
                                             << ""
                                             << "В поле «Пароль» есть управляющие";
        QTest::newRow("tab in the position") << "Иванов"
                                             << "p"
                                             << "Учитель\tистории"
                                             << "В поле «Должность» есть управляющие";
        QTest::newRow("blank password") << "Иванов Иван"
                                        << " "
                                        << ""
                                        << "Поле «Пароль» не может состоять из одних пробелов";
        QTest::newRow("blank position") << "Иванов Иван"
                                        << "p"
                                        << "   "
                                        << "Поле «Должность» не может состоять из одних пробелов";
        QTest::newRow("zero-width space in the position")
            << "Иванов"
            << "p" << QStringLiteral("Зав\u200Bуч") << "В поле «Должность» есть управляющие";
    }
    void addAreaInput() {
        QFETCH(QString, fio);
        QFETCH(QString, password);
        QFETCH(QString, position);
        QFETCH(QString, refusal);
        UsersFixture f;
        QVERIFY(f.open());
        f.view->sEdit1->setText(fio);
        f.view->sEdit2->setText(password);
        f.view->sEdit3->setText(position);
        f.view->sBitBtn1->click();
        const auto shown = MessageBox::takeShown();
        if (refusal.isEmpty()) {
            QCOMPARE(shown.size(), 0);
            QCOMPARE(f.db.scalar("select dolg from spr where fio=:p1", {{"p1", fio}}).toString(), position);
            QVERIFY(storedPasswordIs(f.db, fio, password));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
        QCOMPARE(f.total(), qint64(1));
        QCOMPARE(f.view->sEdit1->text(), fio);
        QCOMPARE(f.view->sEdit2->text(), password);
    }

    // A card field is written when it is left, a check box at once: what the grid shows is what
    // the file holds. What the add area refuses, the card refuses too, and an empty name.
    void cardWritesWhenAFieldIsLeft() {
        UsersFixture f;
        f.db.addUser("Борисов Борис", "b");
        QVERIFY(f.open());
        QVERIFY(f.choose("Борисов Борис"));
        f.view->sDBEdit1->setFocus();
        f.view->sDBEdit1->selectAll();
        typeText(f.view->sDBEdit1, "Борисов Борис Борисович");
        QCOMPARE(f.count("Борисов Борис"), qint64(1)); // still typing
        QTest::keyClick(f.view->sDBEdit1, Qt::Key_Return);
        QCOMPARE(f.count("Борисов Борис Борисович"), qint64(1));
        f.view->sDBCheckBox2->click();
        QCOMPARE(f.db.scalar("select pr_e from spr where fio='Борисов Борис Борисович'").toInt(), 1);
        QVERIFY(!f.users()->hasPendingEdit());

        // (One after another, no two refusals alike: the same box twice in a moment is shown once.)
        for (const QString& bad : {QString(), QString(256, u'я'), QStringLiteral("   "), QStringLiteral("a\tb")}) {
            f.view->sDBEdit1->selectAll();
            QTest::keyClick(f.view->sDBEdit1, Qt::Key_Delete);
            QGuiApplication::clipboard()->setText(bad); // what cannot be typed can be pasted
            f.view->sDBEdit1->paste();
            QTest::keyClick(f.view->sDBEdit1, Qt::Key_Return);
            const QString error = f.errorShown();
            QVERIFY2(!error.isEmpty(), qPrintable(bad));
            // The stored name is back in the field and the grid, and leaving the field again
            // tells nothing more.
            QVERIFY(!f.users()->hasPendingEdit());
            QCOMPARE(f.view->sDBEdit1->text(), QStringLiteral("Борисов Борис Борисович"));
            QCOMPARE(f.users()->text("fio"), QStringLiteral("Борисов Борис Борисович"));
            QTest::keyClick(f.view->sDBEdit1, Qt::Key_Return);
            f.view->sDBEdit2->setFocus();
            QCOMPARE(MessageBox::takeShown().size(), 0);
            f.view->sDBEdit1->setFocus();
        }
        QCOMPARE(f.count("Борисов Борис Борисович"), qint64(1));
    }

    // The signed-in user cannot delete himself, and nobody can leave the file without an
    // administrator, by deleting or by taking the role away.
    void lastAdministratorStays() {
        UsersFixture f;
        f.db.addUser("Борисов Борис", "b", false, false, true); // a head: he sees the users too
        QVERIFY(f.open());
        MessageBox::queueAnswer(true);
        f.view->sBitBtn11->click(); // the card shows the signed-in administrator
        auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[1].text.startsWith("Нельзя удалить пользователя, под именем которого вы вошли"));
        QCOMPARE(f.count(admin), qint64(1));

        f.view->sDBCheckBox4->click(); // his own role, the only administrator
        QVERIFY(f.errorShown().contains("единственный администратор"));
        QCOMPARE(f.db.scalar("select pr_a from spr where fio=:p1", {{"p1", admin}}).toInt(), 1);
        QVERIFY(f.view->sDBCheckBox4->isChecked());

        // With a second administrator, the first may give the role up.
        QVERIFY(f.choose("Борисов Борис"));
        f.view->sDBCheckBox4->click();
        QCOMPARE(f.db.scalar("select pr_a from spr where fio='Борисов Борис'").toInt(), 1);
        QVERIFY(f.choose(admin));
        f.view->sDBCheckBox4->click();
        QCOMPARE(f.db.scalar("select pr_a from spr where fio=:p1", {{"p1", admin}}).toInt(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // A head reads the users list; changing it is an administrator's: his delete is refused, by the
    // roles the file holds, before anything is removed.
    void headDoesNotDeleteUsers() {
        TestDatabase db{TestDatabase::Content::Reference};
        db.addUser("Второй Админ", "x", false, false, false, true);
        db.addUser("Руководитель Рустам", "r", false, false, true);
        Program program;
        QCOMPARE(startAndSignIn(program, "Руководитель Рустам", "r"), Program::Outcome::SignedIn);
        program.Form1->N2->trigger();
        auto* view = qobject_cast<UsersView*>(program.Form1->sPanel1);
        db.engine().execute("update spr set pr_a=0 where fio=:p1", {{"p1", admin}}); // elsewhere
        Dataset* users = program.DataModule3->ADOQuery1;
        QVERIFY(users->locate("fio", "Второй Админ"));
        MessageBox::queueAnswer(true);
        view->sBitBtn11->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].text.contains("только администратор"), qPrintable(shown[1].text));
        QCOMPARE(db.scalar("select count(*) from spr where fio='Второй Админ'").toInt(), 1);
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Нет keeps everything") << false;
        QTest::newRow("Да deletes and refreshes") << true;
    }
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        UsersFixture f;
        f.db.addUser("Яшин Лев", "l");
        QVERIFY(f.open());
        QVERIFY(f.choose("Яшин Лев"));
        MessageBox::queueAnswer(yes);
        f.view->sBitBtn11->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Вы уверены, что хотите удалить пользователя?"));
        QCOMPARE(f.count("Яшин Лев"), qint64(yes ? 0 : 1));
        QCOMPARE(f.users()->recordCount(), yes ? 1 : 2);
        QCOMPARE(f.view->sDBEdit1->text(), yes ? admin : QStringLiteral("Яшин Лев"));
    }

    void cardEditIsWrittenWhenAnotherRowIsChosen() {
        UsersFixture f;
        f.db.addUser("Тьютеров Тимур", "t");
        QVERIFY(f.open());
        QVERIFY(f.choose("Тьютеров Тимур"));
        f.view->sDBCheckBox1->click();
        QCOMPARE(f.db.scalar("select pr_t from spr where fio='Тьютеров Тимур'").toInt(), 1); // at once
        f.view->sDBEdit1->end(false);
        typeText(f.view->sDBEdit1, " Т.");
        QVERIFY(f.users()->hasPendingEdit());
        QVERIFY(f.choose(admin)); // a click elsewhere leaves the field: written
        QCOMPARE(f.db.scalar("select count(*) from spr where fio='Тьютеров Тимур Т.'").toInt(), 1);

        // The edited user's next sign-in gets the tutor's menus.
        whenModalShows("Form2", [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Тьютеров Тимур Т.", "t"); });
        f.program.Form1->N11->trigger();
        QVERIFY(f.program.Form1->N3->isVisible());
        QVERIFY(!f.program.Form1->N2->isVisible());
    }

    // A pending card edit is not lost when the view goes away.
    void pendingCardEditIsWrittenWhenTheViewCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Закрыть") << "close";
        QTest::newRow("another view") << "students";
    }
    void pendingCardEditIsWrittenWhenTheViewCloses() {
        QFETCH(QString, how);
        UsersFixture f;
        QVERIFY(f.open());
        f.view->sEdit1->setText("Новиков");
        f.view->sEdit2->setText("n");
        f.view->sEdit3->setText("Завуч");
        f.view->sDBEdit1->end(false);
        QTest::keyClicks(f.view->sDBEdit1, " changed");
        QVERIFY(f.users()->hasPendingEdit());
        if (how == "close")
            f.view->sBitBtn2->click();
        else
            f.program.Form1->N4->trigger();
        QVERIFY(!f.view->isVisible());
        QCOMPARE(f.db.scalar("select count(*) from spr where fio=:p1", {{"p1", admin + " changed"}}).toInt(), 1);
        if (how == "close") { // "Закрыть" empties name and password only
            QCOMPARE(f.view->sEdit1->text(), QString());
            QCOMPARE(f.view->sEdit2->text(), QString());
            QCOMPARE(f.view->sEdit3->text(), QStringLiteral("Завуч"));
        }
    }

    // The card sets a new password (hashed) and never shows the stored one; empty leaves it as it was.
    void cardSetsANewPassword() {
        UsersFixture f;
        f.db.addUser("Тьютеров Тимур", "t", true);
        QVERIFY(f.open());
        QVERIFY(f.choose("Тьютеров Тимур"));
        QVERIFY(f.view->sDBEdit2->text().isEmpty());
        f.view->sDBEdit2->setFocus();
        QTest::keyClick(f.view->sDBEdit2, Qt::Key_Return); // nothing typed: nothing changes
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(storedPasswordIs(f.db, "Тьютеров Тимур", "t"));

        typeText(f.view->sDBEdit2, "новый пароль");
        QTest::keyClick(f.view->sDBEdit2, Qt::Key_Return);
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Пароль пользователя «Тьютеров Тимур» изменён."));
        QVERIFY(f.view->sDBEdit2->text().isEmpty());
        QVERIFY(storedPasswordIs(f.db, "Тьютеров Тимур", "новый пароль"));

        whenModalShows("Form2",
                       [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Тьютеров Тимур", "новый пароль"); });
        f.program.Form1->N11->trigger();
        QCOMPARE(f.program.state.fio, QStringLiteral("Тьютеров Тимур"));
    }

    // Only an administrator changes users, by his roles as the database holds them at that moment:
    // a role taken away in another copy ends with his next change, and a name already listed is
    // not added a second time.
    void changesFollowTheRolesHeldNow_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("still an administrator") << ""
                                                << "Новиков Н."
                                                << "";
        QTest::newRow("role taken away") << "update spr set pr_a=0 where fio='Администратор'"
                                         << "Новиков Н."
                                         << "Изменять справочник пользователей может только администратор";
        QTest::newRow("own record deleted") << "delete from spr where fio='Администратор'"
                                            << "Новиков Н."
                                            << "Вашей учётной записи больше нет";
        QTest::newRow("name listed, other case and Ё") << ""
                                                       << "фёдоров  фёдор"
                                                       << "уже есть в справочнике";
    }
    void changesFollowTheRolesHeldNow() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, fio);
        QFETCH(QString, refusal);
        UsersFixture f;
        f.db.addUser("Второй Админ", "x", false, false, false, true);
        f.db.addUser("Федоров Федор", "f");
        QVERIFY(f.open());
        if (!meanwhile.isEmpty())
            f.db.engine().execute(meanwhile, {});
        const qint64 before = f.total();
        // A user whose own record is gone is returned to the sign-in window after the message.
        bool signInShown = false;
        if (meanwhile.startsWith("delete"))
            whenModalShows("Form2", [&](QWidget* modal) {
                signInShown = true;
                signIn(static_cast<TForm2*>(modal), "Второй Админ", "x");
            });
        f.view->sEdit1->setText(fio);
        f.view->sEdit2->setText("pw");
        f.view->sBitBtn1->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(signInShown, meanwhile.startsWith("delete"));
        if (signInShown) {
            QCOMPARE(f.program.state.fio, QStringLiteral("Второй Админ"));
            QCOMPARE(f.total(), before);
            return;
        }
        if (refusal.isEmpty()) {
            QVERIFY(shown.isEmpty() || shown[0].kind != MessageBox::Kind::Error);
            QCOMPARE(f.total(), before + 1);
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
        QCOMPARE(f.total(), before);
        // A card edit and a new password are refused the same way.
        if (!meanwhile.isEmpty()) {
            QVERIFY(f.choose("Федоров Федор"));
            f.view->sDBCheckBox4->click();
            QVERIFY(MessageBox::takeShown().value(0).text.contains(refusal));
            QCOMPARE(f.db.scalar("select pr_a from spr where fio='Федоров Федор'").toInt(), 0);
            typeText(f.view->sDBEdit2, "взлом");
            QTest::keyClick(f.view->sDBEdit2, Qt::Key_Return);
            QVERIFY(MessageBox::takeShown().value(0).text.contains(refusal));
            QVERIFY(storedPasswordIs(f.db, "Федоров Федор", "f"));
        }
    }

    void referencedUserIsNotDeleted() {
        UsersFixture f;
        const qint64 tutor = f.db.addUser("Тьютеров Тимур", "t", true);
        f.db.addProject("Проект", f.db.addStudent("Учеников Устин"), tutor);
        QVERIFY(f.open());
        QVERIFY(f.choose("Тьютеров Тимур"));
        MessageBox::queueAnswer(true);
        f.view->sBitBtn11->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, MessageBox::Kind::Error);
        QVERIFY(shown[1].text.startsWith(
            QStringLiteral("Запись не удалена: на неё ссылаются зарегистрированные проекты.")));
        QCOMPARE(f.count("Тьютеров Тимур"), qint64(1));
        QCOMPARE(f.users()->recordCount(), 2);
        QCOMPARE(f.users()->value("id").toLongLong(), tutor);
    }

    // Another copy deleted the user whose card is being edited: the user is told his change was
    // not saved, and the list shows the file as it is.
    void cardEditOfAUserDeletedElsewhereIsReported() {
        UsersFixture f;
        f.db.addUser("Удалов Ульян", "u");
        QVERIFY(f.open());
        QVERIFY(f.choose("Удалов Ульян"));
        f.db.engine().execute("delete from spr where fio='Удалов Ульян'", {}); // meanwhile, elsewhere
        QTest::keyClicks(f.view->sDBEdit1, " (edited)");
        f.view->sBitBtn2->click(); // "Закрыть" writes the card first
        QVERIFY(f.errorShown().startsWith("Изменения не сохранены: эту запись тем временем удалили"));
        QVERIFY(!f.users()->hasPendingEdit());
        QCOMPARE(f.total(), qint64(1));
    }

    void pendingEditOfTheDeletedUserIsDiscarded() {
        UsersFixture f;
        f.db.addUser("Удалов Ульян", "u");
        QVERIFY(f.open());
        QVERIFY(f.choose("Удалов Ульян"));
        QTest::keyClicks(f.view->sDBEdit1, " (edited)");
        QVERIFY(f.users()->hasPendingEdit());
        MessageBox::queueAnswer(true);
        f.view->sBitBtn11->click();
        QCOMPARE(MessageBox::takeShown().size(), 1); // the question only, no error
        QVERIFY(!f.users()->hasPendingEdit());
        QCOMPARE(f.total(), qint64(1));
        QCOMPARE(f.view->sDBEdit1->text(), admin);
    }
};

QTEST_MAIN(UsersTest)
#include "users_test.moc"
