// The summary report window: values of the report select as the grid shows them, the filter
// band with its five triggers and reset, and the opening.
#include "GuiDriver.h"
#include "ObservedEngine.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "data/DemoData.h"
#include "data/TDataModule3.h"
#include "report/GradeChart.h"
#include "report/GradeCounts.h"
#include "report/TForm4.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/FilterComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/TypingPause.h"
#include "widgets/WindowFit.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace GuiDriver;

namespace {

const QString headName = QStringLiteral("Руководитель Тестовый");
const QString headPassword = QStringLiteral("head");
// The expression the filter builder must give when the name box holds "Ив", the year list is on
// key 2, the direction list is on "D", and the tutor and subject lists are on their "any" entries:
// those two add no clause, and the name and the direction are matched as parts inside '%'
// wildcards.
const QString specExample = QStringLiteral("([uch.fio] like '%Ив%') and ([id_god]=2) and ([napr.nam] like '%D%')");

// 27 tutor's marks adding up to `sum`.
QList<int> tutorMarks(int sum) {
    // Each mark takes min(2, what is left), so the marks fill from the front. A sum of 27 gives
    // thirteen 2s, one 1 and thirteen 0s; 54 gives all 2s. Any amount above 54 is not placed, so
    // 54 is the most the list can add up to.
    QList<int> marks;
    for (int k = 0; k < 27; ++k) {
        const int mark = std::min(2, sum);
        marks << mark;
        sum -= mark;
    }
    return marks;
}

// 10 expert's marks: the first eight add up to `sum`, criteria 9 and 10 get full marks (they
// are shown but do not count towards the experts' sum).
QList<int> expertMarks(int sum) {
    // Takes the first eight of a tutor's spread, so any sum above 16 is cut to 16. For example, 13
    // gives 2,2,2,2,2,2,1,0, and then the two full marks 2,2.
    QList<int> marks = tutorMarks(sum).mid(0, 8);
    marks << 2 << 2;
    return marks;
}

// Project names of the report's visible rows, in row order.
QStringList visibleProjects(Dataset* report) {
    QStringList names;
    // The column is looked up by field, so the helper does not rely on where the project name sits
    // among the report's columns; only the dataset's visible rows are read, so a filter shows here
    // at once.
    const int column = report->columnIndex("proekt.nam");
    for (int row = 0; row < report->recordCount(); ++row)
        names << report->textAt(row, column);
    return names;
}

// The grid's text in the row of the named project, in the column of `field`.
QString gridText(TForm4* form, const QString& project, const QString& field) {
    Dataset* report = form->sDBGrid1->dataSource()->dataset();
    // The placeholders make a missing row or column fail the comparison, instead of reading as an
    // empty cell, which many expected values are.
    const int row = report->findRow("proekt.nam", project);
    if (row < 0)
        return QStringLiteral("<no row>");
    // The column is found through the grid's own column list, and the text is read from the grid
    // model, so the value checked is the one displayed, with its decimal comma, not the dataset's
    // raw value.
    const QList<GridColumn>& columns = form->sDBGrid1->tableModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == field)
            return form->sDBGrid1->model()->index(row, c).data().toString();
    return QStringLiteral("<no column>");
}

QStringList listEntries(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Chooses an entry the way a user does: open the drop-down part, move to the entry, press Enter.
void chooseInDropDown(QComboBox* list, const QString& entry) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    // Exact matching keeps "Петров Сергей" from picking "Петров Сергей Викторович"; an entry that
    // is missing fails with the entry's text as the message.
    const int row = list->findText(entry, Qt::MatchExactly);
    QVERIFY2(row >= 0, qPrintable(entry));
    // The entry is made current in the popup's view at the list's model column, and Return then
    // chooses it there, so the list gets the same activation a keyboard choice gives.
    view->setCurrentIndex(list->model()->index(row, list->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
}

// Opens the drop-down part and closes it again with Escape, choosing nothing.
void closeDropDown(QComboBox* list) {
    // The tests use this to pull the "closed unchanged" trigger, and to check that such a close
    // leaves the expression as it was.
    list->showPopup();
    QVERIFY(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Escape);
}

// The running program signed in as a head, over a database prepared by the caller.
struct Running {
    // Program owns the forms and the data module, so every pointer taken through form() or
    // report() is valid only while this Running lives.
    Program program;
    bool started = false;
    TForm4* form() { return program.Form4(); }
    Dataset* report() const { return program.DataModule3->ADOQuery14; }
    // The opening through the same steps as the menu command, shown without a modal loop.
    void open() {
        form()->prepareReport();
        form()->show();
    }
};

} // namespace

// Most tests share one database and one signed-in program built once. cleanup puts the filter back
// after each test, so every test starts from all rows. The two reopening tests and the demo
// screenshot build their own.
class ReportTest : public QObject {
    Q_OBJECT

    // One database for the tests that only read: filter cases in years 1 and 2, none in year 3,
    // the cases of the values in year 4.
    std::unique_ptr<TestDatabase> db_;
    // Signed in as the head over db_; reset before db_ at the end.
    std::unique_ptr<Running> shared_;
    // Both testers watch their models for the whole run, so any inconsistent signal from a filter
    // change or a reset fails the test that caused it.
    std::unique_ptr<QAbstractItemModelTester> modelTester_;
    std::unique_ptr<QAbstractItemModelTester> yearsTester_;
    // Counted as projects are added: 7 filter cases plus 16 value cases, 23 in all, the number of
    // rows any unfiltered report must show.
    int projectCount_ = 0;

    void buildSharedDatabase(TestDatabase& db) {
        db.addUser(headName, headPassword, false, false, true);
        // The filter cases expect the years to get keys 1 to 4 in this order: the project rows
        // below use 1 and 2, and "2024/2025" must select exactly the year-1 projects.
        for (const char* year : {"2024/2025", "2025/2026", "2026/2027", "2027/2028"})
            db.addYear(QString::fromUtf8(year));
        const qint64 maths = db.addSubject("Математика");
        const qint64 physics = db.addSubject("Физика");
        const qint64 research = db.addDirection("Исследовательское");
        const qint64 engineering = db.addDirection("Инженерное");
        // A one-letter direction, so that the clause '%D%' in specExample matches by a part of the
        // name.
        const qint64 d = db.addDirection("D");

        // One tutor's name lies inside another's, and one has an apostrophe, to test part matching
        // and quoting in the tutor clause.
        const qint64 petrov = db.addUser("Петров Сергей", "t", true);
        const qint64 petrovFull = db.addUser("Петров Сергей Викторович", "t", true);
        const qint64 joan = db.addUser("Д'Арк Жанна", "t", true);
        // The students' names carry what the name filter must take as plain characters: an
        // apostrophe, '%', '_', '[', and a lower-case first letter.
        const struct {
            const char* topic;
            const char* student;
            qint64 tutor, year, subject, direction;
        } projects[] = {
            {"Проект 1", "Иванов Иван", petrov, 1, maths, research},
            {"Проект 2", "ивашкина Ольга", petrovFull, 1, physics, d},
            {"Проект 3", "О'Брайен Кевин", joan, 2, maths, engineering},
            {"Проект 4", "Сто%Процентов", petrov, 1, physics, research},
            {"Проект 5", "Ли_Мин Ивович", petrovFull, 2, maths, d},
            {"Проект 6", "[Скобкин] Пётр", joan, 1, maths, engineering},
            {"Проект 7", "Смирнов Андрей", petrov, 1, maths, d},
        };
        for (const auto& p : projects)
            db.addProject(QString::fromUtf8(p.topic), db.addStudent(QString::fromUtf8(p.student)), p.tutor, p.year,
                          p.subject, p.direction);
        // At 7 here; each call of project() below adds one more.
        projectCount_ = int(std::size(projects));

        // Values: totals at the edges of the grade bands, and projects in every state of assessment.
        const qint64 expert1 = db.addUser("Эксперт Первый", "e", false, true);
        const qint64 expert2 = db.addUser("Эксперт Второй", "e", false, true);
        const qint64 student = db.addStudent("Оценкин Олег");
        // Every value project is in year 4 with the same student and tutor, so no filter case in
        // years 1 to 3 ever sees one.
        const auto project = [&](const QString& topic) {
            ++projectCount_;
            return db.addProject(topic, student, petrov, 4);
        };
        // The total shown is the tutor's sum plus half the experts' field. For example, {"66,5",
        // 54, 25} gives 54 + 12.5, and {"58", 50, 16} gives 50 + 8.
        const struct {
            const char* total;
            int tutor;
            int experts; // twice the experts' sum: the marks of both experts on criteria 1 to 8
        } bands[] = {{"70", 54, 32}, {"67", 54, 26}, {"66,5", 54, 25}, {"66", 54, 24}, {"58", 50, 16}, {"57,5", 50, 15},
                     {"57", 50, 14}, {"48", 40, 16}, {"47,5", 40, 15}, {"47", 40, 14}, {"0", 0, 0}};
        for (const auto& band : bands) {
            const qint64 id = project(QStringLiteral("Сумма ") + QString::fromUtf8(band.total));
            db.setTutorMarks(id, tutorMarks(band.tutor));
            // The first expert takes up to 16, the second the rest: 25 splits into 16 and 9, and
            // 14 into 14 and 0. For 58, the split 16 and 0 gives first-criterion marks of 2 and 0,
            // hence p1 = 1.
            const int first = std::min(16, band.experts);
            db.setExpertMarks(id, 1, expert1, expertMarks(first));
            db.setExpertMarks(id, 2, expert2, expertMarks(band.experts - first));
        }

        const qint64 half = project("Полбалла");
        db.setTutorMarks(half, tutorMarks(0));
        // Only criterion 1 differs, with marks 1 and 2; the full 2s on criteria 9 and 10 must not
        // count, so the experts' mean is 1.5 and the total is 0 + 1.5.
        QList<int> first(10, 0), second(10, 0);
        first[0] = 1;
        second[0] = 2;
        first[8] = first[9] = second[8] = second[9] = 2;
        db.setExpertMarks(half, 1, expert1, first);
        db.setExpertMarks(half, 2, expert2, second);

        // A tutor's sum with no experts; next comes a full tutor's sum with only one expert, then
        // a project with no marks at all. None of these three gets a grade.
        db.setTutorMarks(project("Только тьютор"), tutorMarks(27));
        const qint64 oneExpert = project("Один эксперт");
        db.setTutorMarks(oneExpert, tutorMarks(54));
        db.setExpertMarks(oneExpert, 1, expert1, expertMarks(16));
        project("Только зарегистрирован");

        // An expert key that matches no user (left by an older copy of the data, say).
        const qint64 lost = project("Потерянный эксперт");
        db.setTutorMarks(lost, tutorMarks(54));
        // Only the insert with the dangling key runs without reference checks. The report must
        // still count that expert's 16 (expected total 70) while leaving the expert's name column
        // empty.
        db.withoutReferenceChecks([&] { db.setExpertMarks(lost, 1, 999, expertMarks(16)); });
        db.setExpertMarks(lost, 2, expert2, expertMarks(16));
    }

private Q_SLOTS:
    void initTestCase() {
        SKIP_UNLESS_TEST_SERVER_READY();
        // The program and both testers are built before the first open, so the testers also see
        // the first fill of the grid and the year list.
        initTestApplication();
        // The computer's own locale does not matter: the grid writes fractions with a decimal comma.
        QLocale::setDefault(QLocale::c());
        db_ = std::make_unique<TestDatabase>();
        buildSharedDatabase(*db_);
        shared_ = std::make_unique<Running>();
        // startAndSignIn must sign in the head user added first in buildSharedDatabase.
        QCOMPARE(startAndSignIn(shared_->program, headName, headPassword), Program::Outcome::SignedIn);
        modelTester_ = std::make_unique<QAbstractItemModelTester>(
            shared_->form()->sDBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The year list's entries: "Любой" before the years of the dataset.
        yearsTester_ = std::make_unique<QAbstractItemModelTester>(
            shared_->form()->sDBLookupComboBox1->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        shared_->open();
        // At the start, the report is unfiltered and holds every project.
        QCOMPARE(shared_->report()->recordCount(), projectCount_);
    }
    // The testers go first, while the models they watch still exist; then the program, and last
    // the database it was connected to.
    void cleanupTestCase() {
        modelTester_.reset();
        yearsTester_.reset();
        shared_.reset();
        db_.reset();
    }
    // Every message box from here on is recorded instead of shown, for the test and for cleanup to
    // take.
    void init() { MessageBox::startRecording(); }
    void cleanup() {
        // A test fails if it left a question unanswered or a message unchecked; takeShown also
        // empties the record for the next test.
        QCOMPARE(MessageBox::unansweredQuestions(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
        if (shared_)
            shared_->form()->resetFilter();
    }

    void valuesAsTheGridShowsThem_data() {
        QTest::addColumn<QString>("project");
        // ii is the tutor's sum, ip the total and oc1 the grade; the two expert names come from
        // the last two fields read in valuesAsTheGridShowsThem.
        QTest::addColumn<QStringList>("expected"); // ii, p1, pp, ip, oc1, first expert, second expert
        const QString e1 = "Эксперт Первый", e2 = "Эксперт Второй";
        // Totals at the edges of the grade bands; p1 is the mean of the experts' first marks.
        const struct {
            const char *total, *tutor, *p1, *experts, *grade;
        } bands[] = {{"70", "54", "2", "16", "5"}, {"67", "54", "2", "13", "5"}, {"66,5", "54", "2", "12,5", "4"},
                     {"66", "54", "2", "12", "4"}, {"58", "50", "1", "8", "4"},  {"57,5", "50", "1", "7,5", "3"},
                     {"57", "50", "1", "7", "3"},  {"48", "40", "1", "8", "3"},  {"47,5", "40", "1", "7,5", "2"},
                     {"47", "40", "1", "7", "2"},  {"0", "0", "0", "0", "2"}};
        // Rows are named by the total, such as "total 66,5". The grade switches between 67 (5) and
        // 66,5 (4), between 58 (4) and 57,5 (3), and between 48 (3) and 47,5 (2).
        for (const auto& b : bands)
            QTest::addRow("total %s", b.total)
                << QStringLiteral("Сумма ") + QString::fromUtf8(b.total)
                << QStringList{b.tutor, b.p1, QString::fromUtf8(b.experts), QString::fromUtf8(b.total), b.grade,
                               e1,      e2};
        QTest::newRow("half point mean, criteria 9 and 10 not summed")
            << "Полбалла" << QStringList{"0", "1,5", "1,5", "1,5", "2", e1, e2};
        // Only the cells that have marks show a value; the others are empty, not zero.
        QTest::newRow("tutor's assessment only") << "Только тьютор" << QStringList{"27", "", "", "", "", "", ""};
        QTest::newRow("one expert") << "Один эксперт" << QStringList{"54", "", "", "", "", e1, ""};
        QTest::newRow("registered only") << "Только зарегистрирован" << QStringList{"", "", "", "", "", "", ""};
        // The dangling key's marks count in p1, pp and the total like any other expert's; only its
        // name cell is empty.
        QTest::newRow("expert key without a user")
            << "Потерянный эксперт" << QStringList{"54", "2", "16", "70", "5", "", e2};
    }
    void valuesAsTheGridShowsThem() {
        QFETCH(QString, project);
        QFETCH(QStringList, expected);
        TForm4* form = shared_->form();
        QStringList shown;
        // In the same order as the expected list. A mismatch shows all seven cells at once.
        for (const char* field : {"ii", "p1", "pp", "ip", "oc1", "Выражение1", "Выражение2"})
            shown << gridText(form, project, QString::fromUtf8(field));
        QCOMPARE(shown, expected);
    }

    void filterNarrowsTheRows_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("projects");
        const QString y1 = "2024/2025", y2 = "2025/2026", any1 = "Любой", any2 = "Любое", any3 = "Любая";
        // Builds the names "Проект n" from the numbers given.
        const auto p = [](std::initializer_list<int> numbers) {
            QStringList names;
            for (int n : numbers)
                names << QStringLiteral("Проект %1").arg(n);
            return names;
        };
        QTest::newRow("the year alone") << "" << y1 << any1 << any2 << any3 << p({1, 2, 4, 6, 7});
        QTest::newRow("another year") << "" << y2 << any1 << any2 << any3 << p({3, 5});
        QTest::newRow("any year") << "" << any1 << "Д'Арк Жанна" << any2 << any3 << p({3, 6});
        QTest::newRow("a year without projects") << ""
                                                 << "2026/2027" << any1 << any2 << any3 << QStringList();
        // "ИВ" finds "Иванов" and "ивашкина", so upper and lower Cyrillic letters match alike.
        QTest::newRow("name part, Cyrillic case ignored") << "ИВ" << y1 << any1 << any2 << any3 << p({1, 2});
        QTest::newRow("name part inside the name") << "ван" << y1 << any1 << any2 << any3 << p({1});
        // A single blank is not trimmed away: it matches the names with a space. "Сто%Процентов"
        // has none, so project 4 drops out.
        QTest::newRow("blanks only are a text") << " " << y1 << any1 << any2 << any3 << p({1, 2, 6, 7});
        QTest::newRow("apostrophe in the name") << "'" << y2 << any1 << any2 << any3 << p({3});
        // '%' and '_' match themselves and not any text: only the one name holding the character
        // is found.
        QTest::newRow("percent is a character") << "%" << y1 << any1 << any2 << any3 << p({4});
        QTest::newRow("underscore is a character") << "_" << y2 << any1 << any2 << any3 << p({5});
        QTest::newRow("bracket is a character") << "[" << y1 << any1 << any2 << any3 << p({6});
        // The tutor clause matches by a part of the name, so the shorter name also finds the
        // project of the longer one (project 2).
        QTest::newRow("tutor contained in another tutor's name")
            << "" << y1 << "Петров Сергей" << any2 << any3 << p({1, 2, 4, 7});
        QTest::newRow("tutor full name") << "" << y1 << "Петров Сергей Викторович" << any2 << any3 << p({2});
        QTest::newRow("tutor with an apostrophe") << "" << y1 << "Д'Арк Жанна" << any2 << any3 << p({6});
        QTest::newRow("direction") << "" << y1 << any1 << "D" << any3 << p({2, 7});
        QTest::newRow("subject") << "" << y1 << any1 << any2 << "Физика" << p({2, 4});
        QTest::newRow("all five") << "и" << y1 << "Петров Сергей"
                                  << "Исследовательское"
                                  << "Математика" << p({1});
    }
    // Each control is set as a user does; each choice rebuilds the filter from all five controls,
    // so only the final state decides the rows.
    void filterNarrowsTheRows() {
        QFETCH(QString, name);
        QFETCH(QString, year);
        QFETCH(QString, tutor);
        QFETCH(QString, direction);
        QFETCH(QString, subject);
        QFETCH(QStringList, projects);
        TForm4* form = shared_->form();
        typeText(form->sEdit1, name);
        chooseInDropDown(form->sDBLookupComboBox1, year);
        chooseInDropDown(form->sComboBox1, tutor);
        chooseInDropDown(form->sComboBox2, direction);
        chooseInDropDown(form->sComboBox3, subject);
        QVERIFY(shared_->report()->isFiltered());
        // The dataset's visible rows and the grid's row count must agree, so a filter cannot
        // narrow one without the other.
        QCOMPARE(visibleProjects(shared_->report()), projects);
        QCOMPARE(form->sDBGrid1->model()->rowCount(), projects.size());
    }

    // Each trigger runs the builder, which reads all five controls: the controls are set
    // without triggering first, then one trigger is pulled.
    void everyTriggerRebuildsTheWholeFilter_data() {
        QTest::addColumn<QString>("trigger");
        for (const char* trigger : {"name typed", "year chosen in the drop-down", "year changed by arrow key",
                                    "tutor drop-down closed unchanged", "tutor changed by arrow key",
                                    "direction chosen in the drop-down", "subject drop-down closed unchanged"})
            QTest::newRow(trigger) << QString::fromUtf8(trigger);
    }
    void everyTriggerRebuildsTheWholeFilter() {
        QFETCH(QString, trigger);
        TForm4* form = shared_->form();
        {
            // Only the name box and the year list are blocked. sComboBox1 and sComboBox2 are set
            // in code without a blocker, and the check below that the report is still unfiltered
            // shows that such changes pull no trigger.
            const QSignalBlocker quiet(form->sEdit1);
            const QSignalBlocker quietYear(form->sDBLookupComboBox1);
            form->sEdit1->setText(trigger == "name typed" ? "" : "Ив");
            form->sDBLookupComboBox1->setKeyValue(trigger == "year changed by arrow key" ? 1 : 2);
            // Each case ends on the same state: the year is on key 2 (1 and then Down, or 2 chosen
            // again), and the tutor list is on index 0, "Любой" (1 and then Up). So every trigger
            // must give specExample.
            form->sComboBox1->setCurrentIndex(trigger == "tutor changed by arrow key" ? 1 : 0);
            form->sComboBox2->setCurrentText("D");
        }
        QVERIFY(!shared_->report()->isFiltered());

        if (trigger == "name typed")
            typeText(form->sEdit1, "Ив");
        else if (trigger == "year chosen in the drop-down")
            chooseInDropDown(form->sDBLookupComboBox1, "2025/2026");
        else if (trigger == "year changed by arrow key")
            QTest::keyClick(form->sDBLookupComboBox1, Qt::Key_Down);
        else if (trigger == "tutor drop-down closed unchanged")
            closeDropDown(form->sComboBox1);
        else if (trigger == "tutor changed by arrow key")
            QTest::keyClick(form->sComboBox1, Qt::Key_Up);
        else if (trigger == "direction chosen in the drop-down")
            chooseInDropDown(form->sComboBox2, "D");
        else
            closeDropDown(form->sComboBox3);

        // Polled, since a name typed over a report read in windows is only searched after the
        // typing pause.
        QTRY_VERIFY(shared_->report()->isFiltered());
        QCOMPARE(form->filterExpression(), specExample);
        QCOMPARE(visibleProjects(shared_->report()), QStringList{"Проект 5"});
    }

    // A name typed over a long report (read in windows) is searched once the typing pauses, or at
    // Enter; a report held whole is searched at every key.
    void aNameTypedOverALongReportWaitsForAPause() {
        TForm4* form = shared_->form();
        Dataset* report = shared_->report();
        const int pause = TypingPause::milliseconds;
        // A short pause keeps the test fast; the scope guard puts the old value back even when a
        // check fails and the test returns early.
        TypingPause::milliseconds = 150;
        const auto restore = qScopeGuard([pause] { TypingPause::milliseconds = pause; });
        typeText(form->sEdit1, "Ив");
        if (!report->isWindowed()) {
            QVERIFY(report->isFiltered());
            // "Ив" over all years gives three rows: Иванов, ивашкина and Ли_Мин Ивович.
            QCOMPARE(report->recordCount(), 3);
            return;
        }
        QVERIFY(!report->isFiltered());
        QTRY_VERIFY(report->isFiltered());
        QCOMPARE(report->recordCount(), 3);
        // Now the box holds "Иван", but the search waits for the pause, so the count is still the
        // three rows from "Ив".
        typeText(form->sEdit1, "ан");
        QCOMPARE(report->recordCount(), 3);
        QTest::keyClick(form->sEdit1, Qt::Key_Return);
        // Enter searches at once, and "Иван" appears in exactly one clause.
        QCOMPARE(form->filterExpression().count("Иван"), 1);
        QTest::keyClick(form->sEdit1, Qt::Key_Backspace);
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton); // the reset drops the search still waiting
        // Twice the pause: a search still waiting would have run by now, so an unfiltered report
        // shows that the reset dropped it.
        QTest::qWait(300);
        QVERIFY(!report->isFiltered());
    }

    void resetShowsEverything() {
        TForm4* form = shared_->form();
        typeText(form->sEdit1, "Ив");
        chooseInDropDown(form->sDBLookupComboBox1, "2025/2026");
        chooseInDropDown(form->sComboBox3, "Физика");
        QVERIFY(shared_->report()->isFiltered());

        // The reset must clear the rows and every control together, including the year list's key,
        // not only its text.
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QVERIFY(!shared_->report()->isFiltered());
        QCOMPARE(shared_->report()->recordCount(), projectCount_);
        QCOMPARE(form->sEdit1->text(), QString());
        QCOMPARE(form->sComboBox1->currentText(), "Любой");
        QCOMPARE(form->sComboBox2->currentText(), "Любое");
        QCOMPARE(form->sComboBox3->currentText(), "Любая");
        QVERIFY(form->sDBLookupComboBox1->keyValue().isNull());
        QCOMPARE(form->sDBLookupComboBox1->currentText(), "Любой");
    }

    // The year list shows what the rows are: it starts on "Любой" with every row, only a year the
    // user chooses narrows them, and opening and closing the list without a choice changes nothing.
    void yearListTellsTheTruthAboutTheRows_data() {
        QTest::addColumn<QString>("name");  // typed first
        QTest::addColumn<QString>("act");   // what the user does with the year list then
        QTest::addColumn<QString>("shown"); // what the year list shows after it
        QTest::addColumn<QStringList>("projects");
        // The three projects whose student names hold "Ив", in all years.
        const QStringList ivan{"Проект 1", "Проект 2", "Проект 5"};
        QTest::newRow("opened and closed") << ""
                                           << "open and close"
                                           << "Любой" << QStringList();
        QTest::newRow("opened and closed with a name typed") << "Ив"
                                                             << "open and close"
                                                             << "Любой" << ivan;
        QTest::newRow("a year chosen") << "Ив"
                                       << "choose 2025/2026"
                                       << "2025/2026" << QStringList{"Проект 5"};
        QTest::newRow("a year, then any again") << "Ив"
                                                << "choose 2025/2026, then Любой"
                                                << "Любой" << ivan;
        QTest::newRow("a year, then up to any by key") << "Ив"
                                                       << "choose 2024/2025, then Up"
                                                       << "Любой" << ivan;
        QTest::newRow("down from any by key")
            << ""
            << "Down"
            << "2024/2025" << QStringList{"Проект 1", "Проект 2", "Проект 4", "Проект 6", "Проект 7"};
    }
    void yearListTellsTheTruthAboutTheRows() {
        QFETCH(QString, name);
        QFETCH(QString, act);
        QFETCH(QString, shown);
        QFETCH(QStringList, projects);
        TForm4* form = shared_->form();
        DbLookupComboBox* years = form->sDBLookupComboBox1;
        // As the window opens: on "Любой", every project shown.
        shared_->open();
        // Reopening through open() puts the list back on "Любой" with a null key, whatever the
        // last test left.
        QCOMPARE(years->currentText(), "Любой");
        QVERIFY(years->keyValue().isNull());
        QCOMPARE(listEntries(years), (QStringList{"Любой", "2024/2025", "2025/2026", "2026/2027", "2027/2028"}));
        QCOMPARE(form->sDBGrid1->model()->rowCount(), projectCount_);
        typeText(form->sEdit1, name);
        // Kept to check that opening and closing the list changes nothing.
        const QString before = form->filterExpression();

        if (act == "open and close") {
            closeDropDown(years);
            QTest::qWait(20); // a closing acted upon would act by now
        } else if (act == "Down") {
            QTest::keyClick(years, Qt::Key_Down);
        } else {
            // Strips "choose " and splits the steps, so "choose 2025/2026, then Любой" gives
            // ["2025/2026", "Любой"].
            const QStringList steps = act.mid(QStringLiteral("choose ").size()).split(", then ");
            chooseInDropDown(years, steps[0]);
            if (steps.size() > 1 && steps[1] == "Up")
                QTest::keyClick(years, Qt::Key_Up);
            else if (steps.size() > 1)
                chooseInDropDown(years, steps[1]);
        }

        QCOMPARE(years->currentText(), shown);
        if (act == "open and close") {
            QCOMPARE(form->filterExpression(), before);
            // With a name typed, the report stays filtered by the name alone; with none, it stays
            // off.
            QCOMPARE(shared_->report()->isFiltered(), !name.isEmpty());
        }
        if (projects.isEmpty()) // nothing narrowed: every project
            QCOMPARE(shared_->report()->recordCount(), projectCount_);
        else
            QCOMPARE(visibleProjects(shared_->report()), projects);
        // The grid and the chart follow the same rows as the dataset after every step.
        QCOMPARE(form->sDBGrid1->model()->rowCount(), shared_->report()->recordCount());
        QCOMPARE(form->gradeChart->counts().total(), shared_->report()->recordCount());
        if (shared_->report()->isFiltered()) // an expression is kept while the filter is off
            QCOMPARE(form->filterExpression().contains("id_god"), shown != "Любой");

        // The reset must return the list to "Любой" with a null key, and bring back every row.
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(years->currentText(), "Любой");
        QVERIFY(years->keyValue().isNull());
        QCOMPARE(form->sDBGrid1->model()->rowCount(), projectCount_);
    }

    // The chart counts the rows the filter leaves, after every trigger and the reset: the totals
    // at the band edges (67 and 70 give "5"; 66,5, 66 and 58 "4"; 57,5, 57 and 48 "3"; 47,5, 47
    // and below "2") and the projects without a grade. Its bars and its text say the same.
    void gradeChartFollowsTheFilter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("subject");
        // Indexes follow the GradeCounts categories, with the count of projects without a grade
        // last.
        QTest::addColumn<QList<int>>("counts"); // 5, 4, 3, 2, not assessed
        QTest::newRow("band edges") << ""
                                    << "2027/2028"
                                    << "Любая" << QList<int>{3, 3, 3, 4, 3};
        // In 2024/2025, "ив" finds projects 1 and 2, and neither has marks.
        QTest::newRow("student's name") << "ив"
                                        << "2024/2025"
                                        << "Любая" << QList<int>{0, 0, 0, 0, 2};
        QTest::newRow("nothing assessed") << ""
                                          << "2024/2025"
                                          << "Любая" << QList<int>{0, 0, 0, 0, 5};
        // No row matches, so every count is zero and the total agrees with the empty report.
        QTest::newRow("no rows at all") << ""
                                        << "2027/2028"
                                        << "Физика" << QList<int>{0, 0, 0, 0, 0};
    }
    void gradeChartFollowsTheFilter() {
        QFETCH(QString, name);
        QFETCH(QString, year);
        QFETCH(QString, subject);
        QFETCH(QList<int>, counts);
        TForm4* form = shared_->form();
        GradeChart* chart = form->gradeChart;
        typeText(form->sEdit1, name);
        chooseInDropDown(form->sDBLookupComboBox1, year);
        chooseInDropDown(form->sComboBox3, subject);

        QStringList text;
        // For each category, the count, the bar's label and its part of the text must all give the
        // same number.
        for (int category = 0; category < GradeCounts::categoryCount; ++category) {
            QCOMPARE(chart->counts().count(category), counts[category]);
            QCOMPARE(chart->barLabel(category), QString::number(counts[category]));
            text << GradeCounts::label(category) + " — " + QString::number(counts[category]);
        }
        const int total = std::accumulate(counts.begin(), counts.end(), 0);
        QCOMPARE(chart->counts().total(), shared_->report()->recordCount());
        // The same total closes the accessible description and fills the label under the chart.
        const QString all = "всего " + GradeCounts::projects(total);
        QCOMPARE(chart->accessibleDescription(), text.join(", ") + "; " + all);
        QCOMPARE(chart->total->text(), all);

        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(chart->counts().total(), projectCount_);
        // Over all 23 rows, the fives are 70, 67 and the dangling expert's 70. The ones without a
        // grade are the seven filter projects plus the three value projects without a complete
        // assessment.
        QCOMPARE(chart->counts().count(GradeCounts::Five), 3);
        QCOMPARE(chart->counts().count(GradeCounts::Unassessed), 3 + 7);
    }

    // Beside the band where the window leaves room for it, else between band and grid; never over
    // the band's controls nor the grid's columns.
    void gradeChartStandsClearOfBandAndGrid_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("beside");
        // At the design size there is no room beside the band, so the chart must stand between the
        // band and the grid.
        QTest::newRow("design size") << QSize(1047, 767) << false;
        QTest::newRow("1366 by 768 screen") << QSize(1366, 706) << true;
        QTest::newRow("1920 by 1080 screen") << QSize(1920, 1018) << true;
    }
    void gradeChartStandsClearOfBandAndGrid() {
        QFETCH(QSize, client);
        QFETCH(bool, beside);
        TForm4* form = shared_->form();
        const QSize before = form->size();
        // Adds the difference between the wanted and the present client area, so the parts of the
        // window outside the client area keep their size. For example, from 1047×767 to 1366×706,
        // the window grows by 319 in width and shrinks by 61 in height.
        form->resize(form->size() + client - form->clientArea()->size());
        // Polled, since the new size may reach the client area only after pending events.
        QTRY_COMPARE(form->clientArea()->size(), client);
        QCOMPARE(form->gradeChartBesideBand(), beside);
        QWidget* band = form->findChild<QWidget*>("FilterBand");
        const QRect chart = form->gradeChart->geometry();
        QVERIFY(chart.width() >= 300);
        QVERIFY(!chart.intersects(form->sDBGrid1->geometry()));
        // childrenRect is in the band's own coordinates; adding the band's position compares it
        // with the chart's geometry. Only the area of the band's controls must stay clear, not its
        // empty part.
        QVERIFY(!chart.intersects(band->childrenRect().translated(band->pos())));
        QVERIFY(form->clientArea()->rect().contains(chart));
        QVERIFY(form->sDBGrid1->height() > 300);
        screenshot(form, QStringLiteral("report_window_%1x%2").arg(client.width()).arg(client.height()));
        // Restores the size, so later tests see the window as before.
        form->resize(before);
    }

    void keyboardReachesEveryControl() {
        // Tab order, starting from the name box, written out by object names; any control added,
        // removed or moved changes this line.
        QCOMPARE(
            tabOrder(shared_->form(), shared_->form()->sEdit1).join(' '),
            QStringLiteral("sEdit1 sDBLookupComboBox1 sBitBtn1 printButton pdfButton sComboBox1 sComboBox2 sComboBox3 "
                           "protocolButton protocolsButton sBitBtn2 GradeChart divergentOnly agreementButton "
                           "historyButton sDBGrid1"));
    }

    void gridKeepsItsColumnWhenTheRowMoves() {
        DbGrid* grid = shared_->form()->sDBGrid1;
        // A far column, which needs at least 41 columns in the report; moving the dataset's row
        // must move the grid to row 1 and keep it on column 40.
        grid->setCurrentIndex(grid->model()->index(0, 40));
        shared_->report()->setCurrentRow(1);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), 40);
    }

    void gridDoesNotSortOnTitleClick() {
        TForm4* form = shared_->form();
        const QStringList before = visibleProjects(shared_->report());
        QHeaderView* header = form->sDBGrid1->horizontalHeader();
        // Clicks 5 pixels inside the first column's title, at half the header's height.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        // The click must neither set a sort nor move a row.
        QCOMPARE(shared_->report()->sort(), QString());
        QCOMPARE(visibleProjects(shared_->report()), before);
    }

    // The menu command opens the window modally and maximised; every opening starts unfiltered
    // with an empty name box and lists read anew.
    void reopeningStartsAfresh() {
        // A small database of its own, so the counts and lists seen at each opening are known
        // exactly.
        TestDatabase db;
        db.addUser(headName, headPassword, false, false, true);
        db.addYear("2024/2025");
        db.addYear("2025/2026");
        db.addSubject("Математика");
        db.addDirection("Исследовательское");
        const qint64 tutor = db.addUser("Борисов Борис", "t", true);
        db.addProject("Первый", db.addStudent("Иванов Иван"), tutor, 1);
        db.addProject("Второй", db.addStudent("Петров Пётр"), tutor, 2);
        Running running;
        QCOMPARE(startAndSignIn(running.program, headName, headPassword), Program::Outcome::SignedIn);
        TForm4* form = running.form();
        QVERIFY(!running.report()->isOpen()); // the report is read when it is first opened, not at start-up

        // The defaults fail each check if the window never shows: filtered starts true and rows at
        // -1.
        struct Seen {
            bool shown = false, modal = false, maximised = false, filtered = true;
            QString caption, name, year;
            int rows = -1;
            QStringList tutors, directions, subjects;
        };
        // The handler is set before the menu command. It records the state as the modal window
        // shows, runs whileOpen and closes the window, which ends the modal loop, so trigger()
        // returns and the result can be read.
        const auto openAndLook = [&](const std::function<void()>& whileOpen) {
            Seen seen;
            whenModalShows("Form4", [&](QWidget* window) {
                seen.shown = true;
                seen.modal = window->isModal();
                seen.maximised = WindowFit::isMaximized(window);
                seen.caption = window->windowTitle();
                seen.filtered = running.report()->isFiltered();
                seen.name = form->sEdit1->text();
                seen.year = form->sDBLookupComboBox1->currentText();
                seen.rows = running.report()->recordCount();
                seen.tutors = listEntries(form->sComboBox1);
                seen.directions = listEntries(form->sComboBox2);
                seen.subjects = listEntries(form->sComboBox3);
                whileOpen();
                window->close();
            });
            running.program.Form1->N10->trigger();
            return seen;
        };

        const Seen first = openAndLook([&] {
            typeText(form->sEdit1, "Пет");
            chooseInDropDown(form->sDBLookupComboBox1, "2025/2026");
        });
        QVERIFY(first.shown);
        QVERIFY(first.modal);
        QVERIFY(first.maximised);
        QCOMPARE(first.caption, "..::Отчет::..");
        QVERIFY(!first.filtered);
        // Both projects, although the first opening had not yet read the report at start-up.
        QCOMPARE(first.rows, 2);
        QCOMPARE(first.year, "Любой");
        QCOMPARE(first.tutors, (QStringList{"Любой", "Борисов Борис"}));
        QCOMPARE(first.directions, (QStringList{"Любое", "Исследовательское"}));
        QCOMPARE(first.subjects, (QStringList{"Любая", "Математика"}));
        // Petrov's project is the only one in 2025/2026, and the filter set while the window was
        // open still holds after it closes.
        QCOMPARE(visibleProjects(running.report()), QStringList{"Второй"}); // the filter outlives the window

        // The second opening must list the new tutor, placed before Борисов although added later,
        // and leave out the user who is not a tutor.
        db.addUser("Андреев Андрей", "t", true);
        db.addUser("Не Тьютор", "x", false, true);
        const Seen second = openAndLook([] {});
        QVERIFY(second.shown);
        QVERIFY(!second.filtered);
        QCOMPARE(second.name, QString());
        QCOMPARE(second.rows, 2);
        QCOMPARE(second.year, "Любой");
        QCOMPARE(second.tutors, (QStringList{"Любой", "Андреев Андрей", "Борисов Борис"}));
        QCOMPARE(second.directions, first.directions);
        QCOMPARE(second.subjects, first.subjects);
    }

    // An opening with nothing changed since the last keeps the rows it holds (the report select
    // does not run) and still starts afresh: filter off, name box empty, lists filled anew, first
    // row current. A change by another connection, or by this program, reads everything again.
    void reopeningKeepsTheRowsUnlessTheDatabaseChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("another connection assesses a project") << "assess" << true;
        QTest::newRow("another connection deletes a project") << "delete" << true;
        QTest::newRow("another connection adds a tutor") << "tutor" << true;
        QTest::newRow("this program adds a student") << "own write" << true;
    }
    void reopeningKeepsTheRowsUnlessTheDatabaseChanged() {
        QFETCH(QString, change);
        QFETCH(bool, readAgain);
        TestDatabase db(TestDatabase::Content::Reference);
        const qint64 tutor = db.addUser("Борисов Борис", "t", true);
        const qint64 ivanov = db.addStudent("Иванов Иван");
        const qint64 first = db.addProject("Первый", ivanov, tutor, 1);
        const qint64 second = db.addProject("Второй", db.addStudent("Петров Пётр"), tutor, 1);
        db.addProject("Третий", ivanov, tutor, 1);
        // The ObservedEngine is moved into the module, which then owns it, so every read the
        // module makes is counted. observed stays valid as long as module lives.
        auto engine = std::make_unique<ObservedEngine>(openProgramDatabase());
        ObservedEngine& observed = *engine;
        TDataModule3 module(std::move(engine));
        TForm4 form(module, nullptr);
        Dataset* report = module.ADOQuery14;
        // A report read in windows (the server's, in the tests) is read by its keys.
        const auto reads = [&, reportSql = report->sql()] {
            return observed.selects(reportSql) + observed.selectsStartingWith("SELECT report.id AS window_key");
        };

        // The first preparation reads the report once.
        form.prepareReport();
        QCOMPARE(reads(), 1);
        QCOMPARE(report->recordCount(), 3);
        // The last use leaves the window narrowed and on another row.
        form.sEdit1->setText("Иванов");
        QVERIFY(report->isFiltered());
        // "Иванов" leaves Первый and Третий, both his projects.
        QCOMPARE(report->recordCount(), 2);
        // Row 1 is made current so that the check for row 0 after reopening shows a real reset.
        report->setCurrentRow(1);

        if (change == "assess") {
            db.setTutorMarks(first, tutorMarks(54));
        } else if (change == "delete") {
            db.engine().execute("delete from proekt where id=:p", {{"p", second}});
        } else if (change == "tutor") {
            db.addUser("Андреев Андрей", "t", true);
        } else if (change == "own write") {
            actAs(module.engine(), tutor);
            // The program's own write counts as a change like another connection's, and the report
            // is read again.
            module.ADOQuery18->exec({{"p1", "Сидоров Сидор"}, {"p2", 2010}});
        }
        // Only the reads made by the second preparation are counted.
        const int readsBefore = reads();
        form.prepareReport();

        // The report is read again only after a change: read in windows, the keys of every row read
        // before the filter serve again as it goes off while nothing has changed.
        QCOMPARE(reads() - readsBefore, readAgain ? 1 : 0);
        QVERIFY(!report->isFiltered());
        QCOMPARE(form.sEdit1->text(), QString());
        QCOMPARE(report->currentRow(), 0);
        QCOMPARE(form.sDBGrid1->currentIndex().row(), 0);
        // The deleted project drops from the grid only because the report was read again.
        QCOMPARE(form.sDBGrid1->model()->rowCount(), change == "delete" ? 2 : 3);
        QStringList expectedProjects{"Первый", "Второй", "Третий"};
        if (change == "delete")
            expectedProjects.removeOne("Второй");
        QStringList projects = visibleProjects(report);
        projects.sort();
        expectedProjects.sort();
        QCOMPARE(projects, expectedProjects);
        // The assessment shows in the tutor's sum only after the re-read; otherwise the cell stays
        // empty.
        QCOMPARE(gridText(&form, "Первый", "ii"), change == "assess" ? "54" : "");
        QCOMPARE(listEntries(form.sComboBox1), change == "tutor"
                                                   ? QStringList({"Любой", "Андреев Андрей", "Борисов Борис"})
                                                   : QStringList({"Любой", "Борисов Борис"}));
        QCOMPARE(form.sComboBox1->currentIndex(), 0);
        // After refilling, the direction list holds each direction once, plus its "any" entry.
        QCOMPARE(form.sComboBox2->count(), module.ADOQuery16->recordCount() + 1); // no entry twice
    }

    void screenshotWithDemoData() {
        // The folder and its demo database are removed when the test returns.
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        DemoData::create(DatabaseLocation::file(folder.path()), 60);
        // The program starts with the working directory in the folder where the demo database was
        // made; the old one comes back after the block.
        QDir::setCurrent(folder.path());
        {
            // In its own block, so the program and its connection are gone before the working
            // directory is restored.
            Running running;
            QCOMPARE(startAndSignIn(running.program, "Кузнецов Андрей Иванович", "head"), Program::Outcome::SignedIn);
            running.open();
            QVERIFY(running.report()->recordCount() > 0);
            // The demo run must open at the design client size, the one the screenshots show.
            QCOMPARE(running.form()->clientArea()->size(), QSize(1047, 767));
            screenshot(running.form(), "report_window");
            QScrollBar* across = running.form()->sDBGrid1->horizontalScrollBar();
            // Scrolls to the right end to picture the mark columns; it then scrolls back for the
            // next shot.
            across->setValue(across->maximum());
            screenshot(running.form(), "report_window_marks");
            across->setValue(0);
            // Entry 0 is "Любое", so entry 1 is the first real direction, and choosing it must
            // filter the report.
            chooseInDropDown(running.form()->sComboBox2, running.form()->sComboBox2->itemText(1));
            QVERIFY(running.report()->isFiltered());
            screenshot(running.form(), "report_window_filtered");
            running.form()->hide();
        }
        QDir::setCurrent(previous);
    }
};

// QTEST_MAIN makes the application and runs the private slots in the order they are declared, each
// data row in turn.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
