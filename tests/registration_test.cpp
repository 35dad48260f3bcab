// Registering a project through the registration box: what is stored, when nothing is, and where
// the new project shows.
#include "CommitCut.h"
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "ObservedEngine.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "TutorAtWork.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "assessment/RegistrationView.h"
#include "data/Clock.h"
#include "data/RussianOrder.h"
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
struct Fixture : TutorAtWork<RegistrationView> {
    bool open() { return openView(&TForm1::N7, "sPanel5"); }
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

// Every row of a dataset's visible rows as the texts of its columns, top to bottom.
QList<QStringList> rowsOf(const Dataset& dataset) {
    QList<QStringList> rows;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < dataset.columnCount(); ++c)
            cells << dataset.textAt(row, c);
        rows << cells;
    }
    return rows;
}

// The overview as a whole read of it sorted by `sort` shows it now (a connection of its own).
QList<QStringList> overviewReadAfresh(Engine& engine, const QString& sql, const QString& sort) {
    Dataset fresh(engine, "fresh", sql);
    fresh.open();
    fresh.setSort(sort);
    return rowsOf(fresh);
}

// The same rows: in the same order on the file, whose select yields its rows in a fixed order; on
// the server, whose join may yield them in another order each time, the same rows and each row in
// its place by the sort.
void compareOverviews(const QList<QStringList>& shown, const QList<QStringList>& fresh, int sortColumn,
                      bool sameOrder) {
    if (sameOrder) {
        QCOMPARE(shown, fresh);
        return;
    }
    QList<QStringList> a = shown, b = fresh;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    QCOMPARE(a, b);
    if (sortColumn >= 0)
        for (qsizetype r = 0; r < shown.size(); ++r)
            QCOMPARE(shown[r][sortColumn], fresh[r][sortColumn]);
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

    // The new project lands in the overview where the sort of the grid puts it, as a whole re-read
    // of the overview would show it (after the projects that sort equal), and is counted once; the
    // first row is current, as after a re-read.
    void newProjectLandsWhereTheSortPutsIt_data() {
        QTest::addColumn<QString>("sort"); // the overview's column title clicked; "" for none
        QTest::newRow("no sort") << "";
        for (const char* field : {"uch.fio", "proekt.nam", "spr.fio", "napr.nam", "disc.nam", "god", "dat"})
            QTest::newRow(field) << field;
    }
    void newProjectLandsWhereTheSortPutsIt() {
        QFETCH(QString, sort);
        Fixture s;
        // Projects on both sides of the new one and equal to it in every column, one of another day.
        const qint64 andreev = s.db.addStudent("Андреев Андрей");
        const qint64 yakovlev = s.db.addStudent("яковлев Яков");
        s.db.addProject("Альфа", andreev, s.otherTutor, 1, 1, 1);
        s.db.addProject("Метеостанция", s.student, s.tutor, 2, 2, 2);
        s.db.addProject("ёлка", yakovlev, s.tutor, 3, 3, 3);
        s.db.engine().execute("update proekt set dat='2026-03-16' where nam='ёлка'", {});
        s.db.addProject("Юла", s.student, s.otherTutor, 2, 2, 2);
        QVERIFY(s.open());
        Dataset* overview = s.program.DataModule3->ADOQuery8;
        if (!sort.isEmpty())
            s.program.Form1->sDBGrid3TitleClick(sort);
        overview->setCurrentRow(2);
        const int before = overview->recordCount();

        s.chooseAll();
        typeText(s.view->sMemo1, "Метеостанция");
        s.view->sBitBtn5->click();

        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(overview->recordCount(), before + 1);
        QCOMPARE(s.program.Form1->sDBGrid3->model()->rowCount(), before + 1);
        QCOMPARE(overview->currentRow(), 0);
        QCOMPARE(overview->sort(), sort);
        compareOverviews(rowsOf(*overview), overviewReadAfresh(s.db.engine(), overview->sql(), sort),
                         overview->columnIndex(sort), !s.db.onServer());
    }

    // A registration reads its new project alone when nothing else has changed the database since
    // the overview was read. Anything else, by another client or by this program, makes it read the
    // whole overview again, so that no row another client deleted or changed stays shown; so does
    // every registration on a server, where this program's own write cannot be told from another's.
    void overviewIsReadWholeWhenAnythingElseChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("nothing else") << "nothing" << false;
        QTest::newRow("another client adds a project") << "add" << true;
        QTest::newRow("another client deletes a project") << "delete" << true;
        QTest::newRow("another client renames a student") << "rename" << true;
        QTest::newRow("this program adds a student first") << "own write" << true;
    }
    void overviewIsReadWholeWhenAnythingElseChanged() {
        QFETCH(QString, change);
        QFETCH(bool, readWhole);
        TestDatabase db(TestDatabase::Content::Reference);
        const qint64 tutor = db.addUser("Тьютор", "t", true);
        const qint64 student = db.addStudent("Петров Пётр");
        const qint64 first = db.addProject("Первый", student, tutor);
        db.addProject("Второй", db.addStudent("Иванов Иван"), tutor);
        auto engine = std::make_unique<ObservedEngine>(openProgramDatabase());
        ObservedEngine& observed = *engine;
        TDataModule3 module(std::move(engine));
        actAs(module.engine(), tutor);
        Dataset* overview = module.ADOQuery8;
        overview->setSort("uch.fio");

        if (change == "add")
            db.addProject("Чужой", student, tutor);
        else if (change == "delete")
            db.engine().execute("delete from proekt where id=:p", {{"p", first}});
        else if (change == "rename")
            db.engine().execute("update uch set fio='Яшин Пётр' where id=:p", {{"p", student}});
        else if (change == "own write")
            module.ADOQuery18->exec({{"p1", "Сидоров Сидор"}, {"p2", 2010}});
        // A list read in windows (the server's, in the tests) is read again by its keys.
        const auto reads = [&] {
            return overview->isWindowed() ? observed.selectsStartingWith("SELECT proekt.id AS window_key")
                                          : observed.selects(overview->sql());
        };
        const int wholeReads = reads();
        module.ADOQuery7->exec(
            {{"p1", "Новый"}, {"p2", student}, {"p3", today}, {"p4", tutor}, {"p5", 1}, {"p6", 1}, {"p7", 1}});
        QVERIFY(module.refreshAfterWrite(overview, module.engine().lastInsertId()));

        QCOMPARE(reads() - wholeReads, readWhole ? 1 : 0);
        compareOverviews(rowsOf(*overview), overviewReadAfresh(db.engine(), overview->sql(), "uch.fio"),
                         overview->columnIndex("uch.fio"), !db.onServer());
        // The next registration, nothing else having changed, reads its project alone again.
        const int afterFirst = reads();
        module.ADOQuery7->exec(
            {{"p1", "Ещё один"}, {"p2", student}, {"p3", today}, {"p4", tutor}, {"p5", 1}, {"p6", 1}, {"p7", 1}});
        QVERIFY(module.refreshAfterWrite(overview, module.engine().lastInsertId()));
        QCOMPARE(reads() - afterFirst, 0);
        compareOverviews(rowsOf(*overview), overviewReadAfresh(db.engine(), overview->sql(), "uch.fio"),
                         overview->columnIndex("uch.fio"), !db.onServer());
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

    void refusedTopicIsToldAndKept_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("256 characters") << QString(256, QChar(u'т')) << "длиннее 255 символов";
        QTest::newRow("blanks only") << "   "
                                     << "не может состоять из одних пробелов";
        QTest::newRow("line breaks and tabs only") << "\n\t \n"
                                                   << "не может состоять из одних пробелов";
    }
    void refusedTopicIsToldAndKept() {
        QFETCH(QString, topic);
        QFETCH(QString, refusal);
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        s.view->sMemo1->setPlainText(topic);
        const QVariantList choices = s.choices();

        s.view->sBitBtn5->click();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
        QCOMPARE(s.projects(), 0);
        QCOMPARE(s.view->sMemo1->toPlainText(), topic);
        QCOMPARE(s.choices(), choices);
        QVERIFY(s.view->isVisible());
    }

    // The tutor's role is read from the database at "Зарегистрировать": taken away in another copy
    // since the sign-in, nothing is stored; the tutor deleted there is told so and the sign-in window
    // shows for the next user, for whom the box stays open with its inputs.
    void registrationFollowsTheTutorsRowNow_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("signInShown");
        QTest::newRow("role taken away") << "update spr set pr_t=0 where id=:p"
                                         << "может только тьютор (роль «тьютор» могли снять" << false;
        QTest::newRow("tutor deleted") << "delete from spr where id=:p"
                                       << "Вашей учётной записи больше нет в справочнике пользователей" << true;
    }
    void registrationFollowsTheTutorsRowNow() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(bool, signInShown);
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll();
        typeText(s.view->sMemo1, "Тема");
        s.db.engine().execute(meanwhile, {{"p", s.tutor}});
        bool signInOpened = false;
        if (signInShown)
            whenModalShows("Form2", [&signInOpened](QWidget* modal) {
                signInOpened = true;
                signIn(static_cast<TForm2*>(modal), "Кузнецов Олег Иванович", "t2");
            });

        s.view->sBitBtn5->click();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
        QCOMPARE(s.projects(), 0);
        QCOMPARE(s.view->sMemo1->toPlainText(), QStringLiteral("Тема"));
        QCOMPARE(signInOpened, signInShown);
        QCOMPARE(s.program.state.id_t, signInShown ? s.otherTutor : s.tutor);
        if (!signInShown)
            return;
        QVERIFY(s.view->isVisible());
        s.view->sBitBtn5->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, registered);
        QCOMPARE(s.db.scalar("select id_t from proekt").toLongLong(), s.otherTutor);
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

    // The connection to the server cut during the registration's commit: the box tells what the
    // database holds, and a press repeated after an answer that was not known sends the same request,
    // so that the project is stored once.
    void lostCommitIsToldAsTheDatabaseHoldsIt_data() {
        QTest::addColumn<bool>("afterSending"); // the cut comes just after COMMIT is sent, or just before
        QTest::addColumn<bool>("unaskable");    // the database cannot be asked afterwards either
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("storedAtOnce");
        QTest::addColumn<QString>("toldAgain"); // at the second press with the same topic; "" none
        QTest::newRow("до отправки COMMIT")
            << false << false
            << "Связь с сервером прервалась при сохранении, и проект не сохранён. Нажмите «Зарегистрировать» ещё "
               "раз."
            << 0 << registered;
        QTest::newRow("после отправки COMMIT")
            << true << false << "Связь с сервером прервалась при сохранении, но проект сохранён." << 1 << "";
        QTest::newRow("базу данных не спросить")
            << true << true
            << "Связь с сервером прервалась при сохранении, и узнать, сохранён ли проект, не удалось. Нажмите "
               "«Зарегистрировать» ещё раз, когда связь восстановится: проект не будет записан дважды."
            << 1 << "Этот проект уже был сохранён при прошлом нажатии «Зарегистрировать»; второй раз он не записан.";
    }
    void lostCommitIsToldAsTheDatabaseHoldsIt() {
        QFETCH(bool, afterSending);
        QFETCH(bool, unaskable);
        QFETCH(QString, told);
        QFETCH(int, storedAtOnce);
        QFETCH(QString, toldAgain);
        Fixture s;
        QVERIFY(s.open());
        Engine& engine = s.program.DataModule3->engine();
        engine.setBusyTimeout(300);
        // (Where it cannot be asked: the owner keeps every new key out once the commit has ended.)
        const bool server = cutAtNextCommit(engine, afterSending, [&s, unaskable] {
            if (!unaskable)
                return;
            s.db.engine().begin();
            s.db.engine().executeScript(QStringLiteral("LOCK TABLE zapros IN ACCESS EXCLUSIVE MODE"));
        });
        if (!server)
            QSKIP("a file's commit has no answer to lose");
        s.chooseAll();
        typeText(s.view->sMemo1, "Тема");
        s.view->sBitBtn5->click();
        if (unaskable)
            s.db.engine().rollback();

        QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, told);
        QCOMPARE(s.projects(), storedAtOnce);
        const bool stored = afterSending && !unaskable;
        QCOMPARE(s.view->sMemo1->toPlainText(), stored ? QString() : QStringLiteral("Тема"));
        if (stored)
            QCOMPARE(column(s.program.Form1->sDBGrid3, "proekt.nam"), QStringList{"Тема"});
        if (toldAgain.isEmpty())
            return;

        s.view->sBitBtn5->click();
        shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, toldAgain);
        QCOMPARE(s.projects(), 1);
        QCOMPARE(column(s.program.Form1->sDBGrid3, "proekt.nam"), QStringList{"Тема"});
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
