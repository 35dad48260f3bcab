// Registering a project through the registration box: what is stored, when nothing is, and where
// the new project shows.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "assessment/RegistrationView.h"
#include "data/Clock.h"
#include "data/TDataModule3.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

const QDate today(2026, 3, 15);
const QString registered = QStringLiteral("Проект успешно зарегистрирован.");

// A tutor signed in with the registration box open; one student and the standard references.
struct Fixture {
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 tutor = db.addUser("Смирнова Анна Петровна", "t1", true);
    qint64 otherTutor = db.addUser("Кузнецов Олег Иванович", "t2", true);
    qint64 student = db.addStudent("Петров Пётр");
    Program program;
    RegistrationView* view = nullptr;

    bool open() {
        if (startAndSignIn(program, "Смирнова Анна Петровна", "t1") != Program::Outcome::SignedIn)
            return false;
        program.Form1->N7->trigger();
        view = program.Form1->findChild<RegistrationView*>("sPanel5");
        return view && view->isVisible();
    }
    QList<DbLookupComboBox*> lists() const {
        return {view->sDBLookupComboBox1, view->sDBLookupComboBox2, view->sDBLookupComboBox3, view->sDBLookupComboBox4};
    }
    // Picks the student and the second entry of each other list, as a user would.
    void chooseAll() {
        view->sDBLookupComboBox1->chooseRow(view->sDBLookupComboBox1->findText("Петров Пётр"));
        for (DbLookupComboBox* list : lists().mid(1))
            list->chooseRow(1);
    }
    QVariantList choices() const {
        QVariantList keys;
        for (DbLookupComboBox* list : lists())
            keys << list->keyValue();
        return keys;
    }
    int projects() { return db.scalar("select count(*) from proekt").toInt(); }
};

// The texts of one column of a grid, top to bottom.
QStringList column(DbGrid* grid, const QString& field) {
    QStringList texts;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->fieldOfColumn(c) == field)
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                texts << grid->model()->index(r, c).data().toString();
    return texts;
}

} // namespace

class RegistrationTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        SKIP_UNLESS_TEST_SERVER_READY();
        initTestApplication();
        Clock::setFixedToday(today);
    }

    void opensAsACentredBox() {
        Fixture s;
        QVERIFY(s.open());
        QCOMPARE(s.view->size(), QSize(729, 349));
        screenshot(s.program.Form1.get(), "registration");
    }

    void incompleteInputStoresNothingSilently_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("unchosen"); // index of the pick list left empty, -1 for none
        QTest::newRow("topic empty") << "" << -1;
        QTest::newRow("no student") << "Тема" << 0;
        QTest::newRow("no year") << "Тема" << 1;
        QTest::newRow("no subject") << "Тема" << 2;
        QTest::newRow("no direction") << "Тема" << 3;
    }
    void incompleteInputStoresNothingSilently() {
        QFETCH(QString, topic);
        QFETCH(int, unchosen);
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        if (unchosen >= 0)
            s.lists()[unchosen]->clearChoice();
        typeText(s.view->sMemo1, topic);
        const QVariantList before = s.choices();

        s.view->sBitBtn5->click();

        QCOMPARE(s.projects(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(s.view->sMemo1->toPlainText(), topic);
        QCOMPARE(s.choices(), before);
        QVERIFY(s.view->isVisible());
    }

    void storesTheTopicAsTypedWithTodaysDate_data() {
        QTest::addColumn<QString>("topic");
        QTest::newRow("plain") << "Солнечная электростанция";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("several lines") << "Первая строка\nВторая строка\n";
        QTest::newRow("255 characters") << QString(255, QChar(u'я'));
    }
    void storesTheTopicAsTypedWithTodaysDate() {
        QFETCH(QString, topic);
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        s.view->sMemo1->setPlainText(topic);

        s.view->sBitBtn5->click();

        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(s.projects(), 1);
        const Params project = {{"p", topic}};
        QCOMPARE(s.db.scalar("select count(*) from proekt where nam=:p", project).toInt(), 1);
        QCOMPARE(s.db.scalar("select dat from proekt").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(s.db.scalar("select id_t from proekt").toLongLong(), s.tutor);
        QCOMPARE(s.db.scalar("select id_uch from proekt").toLongLong(), s.student);
        // The second entries of the lists; years are listed as stored, subjects and directions by name.
        QCOMPARE(s.db.scalar("select id_god from proekt").toLongLong(),
                 s.db.scalar("select id from god order by id limit 1 offset 1").toLongLong());
        QCOMPARE(s.db.scalar("select id_pr from proekt").toLongLong(),
                 s.db.scalar("select id from disc order by nam limit 1 offset 1").toLongLong());
        QCOMPARE(s.db.scalar("select id_napr from proekt").toLongLong(),
                 s.db.scalar("select id from napr order by nam limit 1 offset 1").toLongLong());
        QCOMPARE(s.db.scalar("select oc_t + oc_e1 + oc_e2 from proekt").toInt(), 0);
        QVERIFY(s.view->sMemo1->toPlainText().isEmpty());
    }

    void registersTwiceInARowAndShowsBothInTheOverview() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        const QVariantList choices = s.choices();
        typeText(s.view->sMemo1, "Первый проект");
        s.view->sBitBtn5->click();
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QVERIFY(s.view->sMemo1->toPlainText().isEmpty());
        QCOMPARE(s.choices(), choices);

        typeText(s.view->sMemo1, "Первый проект");
        s.view->sBitBtn5->click();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
        QCOMPARE(shown[0].text, registered);
        QCOMPARE(s.db.scalar("select count(*) from proekt where nam='Первый проект' and dat='2026-03-15'").toInt(), 2);
        QCOMPARE(s.db.scalar("select count(distinct id_uch || '/' || id_god || '/' || id_pr || '/' || id_napr) "
                             "from proekt")
                     .toInt(),
                 1);
        DbGrid* overview = s.program.Form1->sDBGrid3;
        QCOMPARE(column(overview, "proekt.nam"), QStringList({"Первый проект", "Первый проект"}));
        QCOMPARE(column(overview, "dat"), QStringList({"15.03.2026", "15.03.2026"}));
    }

    void closingKeepsTheInputs() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        typeText(s.view->sMemo1, "Недописанная тема");
        const QVariantList choices = s.choices();
        s.view->sBitBtn4->click();
        QVERIFY(!s.view->isVisible());
        QCOMPARE(s.projects(), 0);

        s.program.Form1->N7->trigger();
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.view->sMemo1->toPlainText(), QStringLiteral("Недописанная тема"));
        QCOMPARE(s.choices(), choices);
    }

    void onlyTheRegisteringTutorListsTheProject() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        typeText(s.view->sMemo1, "Метеостанция");
        s.view->sBitBtn5->click();
        QCOMPARE(MessageBox::takeShown().size(), 1);

        s.program.Form1->N8->trigger();
        auto* tutorList = s.program.Form1->findChild<DbGrid*>("sDBGrid4");
        QVERIFY(tutorList && tutorList->isVisible());
        QCOMPARE(column(tutorList, "proekt.nam"), QStringList{"Метеостанция"});

        whenModalShows("Form2",
                       [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Кузнецов Олег Иванович", "t2"); });
        s.program.Form1->N11->trigger();
        QCOMPARE(s.program.state.id_t, s.otherTutor);
        s.program.Form1->N8->trigger();
        QCOMPARE(column(tutorList, "proekt.nam"), QStringList());
    }

    void tooLongTopicIsRefusedAndKept() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        const QString topic(256, QChar(u'т'));
        s.view->sMemo1->setPlainText(topic);
        const QVariantList choices = s.choices();

        s.view->sBitBtn5->click();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("длиннее 255 символов"), qPrintable(shown[0].text));
        QCOMPARE(s.projects(), 0);
        QCOMPARE(s.view->sMemo1->toPlainText(), topic);
        QCOMPARE(s.choices(), choices);
        QVERIFY(s.view->isVisible());
    }

    void studentDeletedAfterChoosingIsNotStored() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        typeText(s.view->sMemo1, "Тема");
        // Another user deletes the student; the students directory re-reads its list.
        s.db.engine().execute("delete from uch where id=:p", {{"p", s.student}});
        s.program.DataModule3->ADOQuery3->requery();

        s.view->sBitBtn5->click();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("Петров Пётр") && shown[0].text.contains("ФИО ученика"),
                 qPrintable(shown[0].text));
        QCOMPARE(s.projects(), 0);
        QCOMPARE(s.view->sMemo1->toPlainText(), QStringLiteral("Тема"));
    }

    void keyboardOrderAndEnter() {
        Fixture s;
        QVERIFY(s.open());
        QApplication::setActiveWindow(s.program.Form1.get());
        QVERIFY(QTest::qWaitForWindowActive(s.program.Form1.get()));
        s.view->focusFirstControl();
        const QList<QWidget*> expected{s.view->sDBLookupComboBox1,
                                       s.view->sDBLookupComboBox2,
                                       s.view->sDBLookupComboBox3,
                                       s.view->sDBLookupComboBox4,
                                       s.view->sMemo1,
                                       s.view->sBitBtn4,
                                       s.view->sBitBtn5};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(QApplication::focusWidget(), expected[i]);
            if (i + 1 < expected.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }

        s.chooseAll();
        typeText(s.view->sMemo1, "Строка");
        QTest::keyClick(s.view->sMemo1, Qt::Key_Return);
        typeText(s.view->sMemo1, "вторая");
        QCOMPARE(s.projects(), 0);
        QCOMPARE(s.view->sMemo1->toPlainText(), QStringLiteral("Строка\nвторая"));

        QTest::keyClick(s.view->sDBLookupComboBox4, Qt::Key_Return);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(s.db.scalar("select nam from proekt").toString(), QStringLiteral("Строка\nвторая"));
    }
};

QTEST_MAIN(RegistrationTest)
#include "registration_test.moc"
