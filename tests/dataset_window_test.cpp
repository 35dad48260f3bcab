// Long lists read in windows: the engine's filter, sort and count give the rows a whole read shows,
// row for row, on either engine.
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "data/Criteria.h"
#include "data/Dataset.h"
#include "data/KeyOrder.h"
#include "data/RowRuns.h"
#include "data/Statement.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "data/Worker.h"
#include "report/SpreadsheetRunRows.h"
#include "report/SpreadsheetStaging.h"

#include "data/DataSource.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"
#include "widgets/TypingPause.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Every cell of every row the dataset shows, a row a line.
QStringList rowsOf(const Dataset& dataset) {
    QStringList rows;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < dataset.columnCount(); ++column)
            cells << dataset.textAt(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

// The same of a list's rows read a run of `runRows` at a time, `names` its fields in order.
QStringList rowsOf(const RowRuns& runs, const QStringList& names, int runRows) {
    QStringList rows;
    for (int first = 0; first < runs.count(); first += runRows) {
        const DatasetWindow::KeyedRows run = runs.read(first, runRows);
        for (const int at : run.resultRow) {
            QStringList cells;
            for (const QString& name : names)
                cells << (at < 0 ? "gone" : run.rows.columns[size_t(runs.columnOf(name))].text(at));
            rows << cells.join(u'|');
        }
    }
    return rows;
}

// Names that the Russian order, letter case, Ё and the characters of a LIKE pattern make hard.
const QStringList names = {"Семёнов Пётр", "Семенов Петр",  "семенов петр", "Ёлкин Илья",   "Елкин Илья",
                           "Иванов Иван",  "Иванова Ирина", "иванов иван",  "Abel Anna",    "abel anna",
                           "Яшин Ян",      "Ершов Ерёма",   "Д'Артаньян",   "О'Нил-Петров", "Шульц  Ян"};
const QStringList topics = {
    "Проект 50% готов", "Проект_1", "Проект!", "Ёж и ель", "еж и Ель", "Звёзды", "звезды", "Мир", "мир", "", "Робот",
    "Экология села",    "1",        "10",      "2"};

} // namespace

class DatasetWindowTest : public GuiTestCase {
    Q_OBJECT

    // A few hundred projects (more than a page) over those names, the same name and topic often.
    static void fill(TestDatabase& db) {
        Transaction transaction(db.engine());
        QList<qint64> students, tutors;
        for (const QString& name : names) {
            students << db.addStudent(name);
            tutors << db.addUser(name, "1", true);
        }
        const qint64 year2 = db.addYear("2025/2026");
        const qint64 subject2 = db.addSubject("Физика");
        const qint64 direction2 = db.addDirection("Естественно-научное");
        for (int k = 0; k < 260; ++k) {
            const qint64 id = db.addProject(topics[(k * 7) % topics.size()], students[(k * 5) % students.size()],
                                            tutors[(k * 3) % tutors.size()], k % 2 ? year2 : 1, k % 3 ? subject2 : 1,
                                            k % 5 ? direction2 : 1);
            if (k % 11 == 0) // a topic never given (a project of an earlier program)
                db.engine().execute("UPDATE proekt SET nam=NULL WHERE id=:id", {{"id", id}});
            if (k % 3 != 0) // assessed by the tutor, and some by a first expert: the experts' list
                db.setTutorMarks(id, QList<int>(27, k % 3));
            if (k % 4 == 1)
                db.setExpertMarks(id, 1, tutors[(k + 1) % tutors.size()], QList<int>(10, 1));
            if (k % 8 == 1) // both experts, some far apart: the report's sums, grades and divergence
                db.setExpertMarks(id, 2, tutors[(k + 2) % tutors.size()], QList<int>(10, k % 16 == 1 ? 2 : 1));
        }
        transaction.commit();
    }

    static TestDatabase& filled(TestDatabase& db) {
        fill(db);
        return db;
    }

    // The overview of those projects, read in windows however short it is.
    struct WindowedOverview {
        TestDatabase db{TestDatabase::Content::Reference};
        TDataModule3 module{filled(db).connect(), TDataModule3::Opening::Later};
        Dataset& list = *module.ADOQuery8;

        WindowedOverview() {
            list.setWindow(*list.windowShape(), 0);
            list.open();
        }
    };

    // One list read both ways: whole, and in windows however short it is.
    struct BothReads {
        Dataset whole;
        Dataset windowed;

        BothReads(Engine& engine, const DatasetWindow::Shape& shape)
            : whole(engine, "whole", shape.wholeSql()), windowed(engine, "windowed", QString()) {
            windowed.setWindow(shape, 0);
            whole.open();
            windowed.open();
        }
    };

private Q_SLOTS:
    // The rows of a read by their keys, as an engine may return them: in order, shuffled, past the
    // 16 bits of one pass, with keys beyond 32 bits (compared one by one), none.
    void rowsComeInTheKeysOrder_data() {
        QTest::addColumn<QList<qint64>>("keys");
        QTest::newRow("in order") << QList<qint64>{1, 2, 5, 9};
        QTest::newRow("shuffled") << QList<qint64>{40, 3, 17, 1, 99, 2};
        QTest::newRow("past one digit") << QList<qint64>{70000, 65536, 65535, 3, 1 << 20, 131071};
        QTest::newRow("past 32 bits") << QList<qint64>{5'000'000'000, 7, 4'294'967'296, 4'294'967'295};
        QTest::newRow("none") << QList<qint64>{};
        QList<qint64> many;
        for (qint64 k = 0; k < 200000; ++k)
            many << (k * 7919) % 200003 + 1; // a permutation's worth of distinct keys
        QTest::newRow("many") << many;
    }
    void rowsComeInTheKeysOrder() {
        QFETCH(QList<qint64>, keys);
        const std::vector<qint64> read(keys.begin(), keys.end());
        const std::vector<int> rows = KeyOrder::rowsByKey(read);
        QCOMPARE(rows.size(), read.size());
        std::vector<int> expected(read.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::sort(expected.begin(), expected.end(),
                  [&read](int a, int b) { return read[size_t(a)] < read[size_t(b)]; });
        QVERIFY(rows == expected);
    }

    void theWindowShowsWhatAWholeReadShows() {
        TestDatabase db(TestDatabase::Content::Reference);
        fill(db);
        TDataModule3 module(db.connect(), TDataModule3::Opening::Later);
        for (Dataset* list : {module.ADOQuery8, module.ADOQuery11}) {
            BothReads reads(db.engine(), *list->windowShape());
            Dataset& whole = reads.whole;
            Dataset& windowed = reads.windowed;
            QVERIFY(windowed.isWindowed());
            QVERIFY(whole.recordCount() > 100);
            QCOMPARE(windowed.columnNames(), whole.columnNames());
            // The search box's own fields, and the other names, each found in its own table.
            const QList<QPair<QStringList, QStringList>> searches = {
                {{"uch.fio", "proekt.nam"}, {"", "семен", "Семён", "ЁЛК", "%", "_", "!", "ян", "1", "нет такого"}},
                {{"spr.fio", "napr.nam", "disc.nam", "god"}, {"иванов", "естеств", "2025", "нет такого"}}};
            for (const QString& sort : QStringList{""} + whole.columnNames())
                for (const QPair<QStringList, QStringList>& searched : searches)
                    for (const QString& search : searched.second) {
                        const QStringList& fields = searched.first;
                        const auto apply = [&](Dataset& dataset) {
                            dataset.setSort(sort);
                            dataset.setFilter(DatasetFilter().containsAny(fields, search));
                            dataset.setFiltered(!search.isEmpty());
                        };
                        apply(whole);
                        apply(windowed);
                        const QByteArray where = QStringLiteral("%1 sorted by '%2', searched for '%3' in %4")
                                                     .arg(list->objectName(), sort, search, fields.join(','))
                                                     .toUtf8();
                        QVERIFY2(rowsOf(windowed) == rowsOf(whole), where.constData());
                    }
            QVERIFY(!windowed.windowReadFailed());
        }
    }

    // The report: its filters and every sort as a whole read, the grade counts by the engine as over
    // the rows held, and the rows read whole for an export the same rows in the same order.
    void theReportInWindowsShowsWhatAWholeReadShows() {
        TestDatabase db(TestDatabase::Content::Reference);
        fill(db);
        TDataModule3 module(db.connect(), TDataModule3::Opening::Later);
        const DatasetWindow::Shape& shape = *module.ADOQuery14->windowShape();
        BothReads reads(db.engine(), shape);
        Dataset& whole = reads.whole;
        Dataset& windowed = reads.windowed;
        // The grades counted in the read of the keys, not by a statement of their own.
        Dataset counting(db.engine(), "counting", QString());
        counting.setWindow(shape, 0);
        counting.setCountedField("oc1");
        counting.open();
        QVERIFY(windowed.isWindowed());
        QCOMPARE(windowed.columnNames(), whole.columnNames());
        const double year2 = db.scalar("SELECT id FROM god WHERE god='2025/2026'").toDouble();
        const QList<DatasetFilter> filters = {
            DatasetFilter(),
            DatasetFilter().contains("uch.fio", "семён"),
            DatasetFilter().equals("id_god", year2).contains("spr.fio", "ИВАНОВ"),
            DatasetFilter().equals("divergent", 1),
            DatasetFilter().contains("napr.nam", "естеств").contains("disc.nam", "физ").equals("id_god", year2),
            DatasetFilter().contains("uch.fio", "нет такого")};
        const auto gradeCounts = [](const Dataset& rows) {
            QMap<QString, int> counts;
            const int column = rows.columnIndex("oc1");
            for (int row = 0; row < rows.recordCount(); ++row)
                ++counts[rows.valueAt(row, column).isNull() ? "null" : rows.textAt(row, column)];
            return counts;
        };
        // Each filter over every sort, each read anew; then every filter over one sort, found among
        // the rows read unfiltered.
        QList<QPair<int, QString>> steps;
        for (int f = 0; f < filters.size(); ++f)
            for (const QString& sort : QStringList{""} + whole.columnNames())
                steps.append({f, sort});
        for (const QString& sort : QStringList{""} + whole.columnNames())
            for (int f = 0; f < filters.size(); ++f)
                steps.append({f, sort});
        for (const auto& [f, sort] : steps) {
            for (Dataset* dataset : {&whole, &windowed, &counting}) {
                dataset->setSort(sort);
                dataset->setFilter(filters[f]);
                dataset->setFiltered(!filters[f].isEmpty());
            }
            const QByteArray where = QStringLiteral("filter %1, sorted by '%2'").arg(f).arg(sort).toUtf8();
            QVERIFY2(rowsOf(windowed) == rowsOf(whole), where.constData());
            if (!sort.isEmpty() && sort != "oc1")
                continue;
            for (const Dataset* dataset : {&windowed, &counting}) {
                QMap<QString, int> engineCounts;
                for (const auto& [value, count] : dataset->countValues("oc1"))
                    engineCounts[value.isNull() ? "null" : value.toString()] += count;
                QCOMPARE(engineCounts, gradeCounts(whole));
            }
            QVERIFY2(rowsOf(counting) == rowsOf(whole), where.constData());
            const std::shared_ptr<const Dataset> readWhole = windowed.everyRow();
            QVERIFY(readWhole.get() != &windowed && !readWhole->isWindowed());
            QVERIFY2(rowsOf(*readWhole) == rowsOf(whole), where.constData());
            const std::shared_ptr<const RowRuns> runs = windowed.rowRuns();
            QVERIFY2(rowsOf(*runs, whole.columnNames(), 7) == rowsOf(whole), where.constData());
        }
        QVERIFY(whole.everyRow().get() == &whole); // rows held serve as they are
        QVERIFY(!whole.rowRuns());

        // A project the filter keeps changes (its sum, grade and place) after the rows were read
        // unfiltered: the filter is read anew, not found among the rows read.
        const DatasetFilter ofYear2 = DatasetFilter().equals("id_god", year2);
        for (Dataset* dataset : {&whole, &windowed, &counting}) {
            dataset->setSort("ip");
            dataset->setFiltered(false);
            dataset->setFilter(ofYear2);
        }
        const QVariant changed = db.scalar(
            QStringLiteral("SELECT min(id) FROM proekt WHERE oc_e2=1 AND id_god=%1").arg(static_cast<qint64>(year2)));
        QStringList tutorMarks;
        for (const QString& column : Criteria::tutorColumns())
            tutorMarks << column + "=2";
        db.engine().execute("UPDATE proekt SET " + tutorMarks.join(',') + " WHERE id=:id", {{"id", changed}});
        whole.requery();
        for (Dataset* dataset : {&whole, &windowed, &counting})
            dataset->setFiltered(true);
        QVERIFY(rowsOf(windowed) == rowsOf(whole));
        QVERIFY(rowsOf(counting) == rowsOf(whole));
        QMap<QString, int> engineCounts;
        for (const auto& [value, count] : counting.countValues("oc1"))
            engineCounts[value.isNull() ? "null" : value.toString()] += count;
        QCOMPARE(engineCounts, gradeCounts(whole));

        // Read whole in runs of keys (a last run short, or empty), the rows of one select.
        for (Dataset* dataset : {&whole, &windowed}) {
            dataset->setFiltered(false);
            dataset->setSort(QString());
        }
        QCOMPARE(whole.recordCount(), 260);
        for (const int runRows : {7, 13, 1000}) {
            Dataset inRuns(db.engine(), "runs", QString());
            inRuns.openWith(DatasetWindow::readAll(db.engine(), shape, {}, {}, runRows), ChangeMark());
            QCOMPARE(inRuns.columnNames(), whole.columnNames());
            QVERIFY2(rowsOf(inRuns) == rowsOf(whole), qPrintable(QString::number(runRows)));
        }
        // Only the rows a filter keeps, in runs too.
        whole.setFilter(filters[2]);
        whole.setFiltered(true);
        Dataset filteredRuns(db.engine(), "runs", QString());
        filteredRuns.openWith(DatasetWindow::readAll(db.engine(), shape, {}, filters[2], 5), ChangeMark());
        QVERIFY(filteredRuns.recordCount() > 5);
        QCOMPARE(rowsOf(filteredRuns), rowsOf(whole));
        // The filters found something, divergent projects too.
        windowed.setFilter(filters[3]);
        QVERIFY(windowed.recordCount() > 0);

        // Runs taken keep the rows and their order whatever the list does later; a row deleted
        // since reads as gone, in its place.
        const std::shared_ptr<const RowRuns> runs = windowed.rowRuns();
        const QStringList shown = rowsOf(windowed);
        const qint64 deleted = windowed.valueAt(0, windowed.columnIndex("id")).toLongLong();
        windowed.setFilter(filters[1]);
        windowed.setFiltered(true);
        QVERIFY(rowsOf(windowed) != shown);
        QCOMPARE(rowsOf(*runs, windowed.columnNames(), 3), shown);
        db.engine().execute("DELETE FROM proekt WHERE id=:id", {{"id", deleted}});
        QStringList expected = shown;
        expected[0] = QStringList(windowed.columnCount(), "gone").join(u'|');
        QCOMPARE(rowsOf(*runs, windowed.columnNames(), 3), expected);
    }

    // A table for a workbook written on a worker from a long list's runs (each read on the window
    // thread, the next asked for ahead): every row as a whole read shows it, in order, the writer's
    // going back to the first rows (to size the columns) included.
    void aTableWrittenOnAWorkerReadsEveryRunOnTheWindowThread() {
        TestDatabase db(TestDatabase::Content::Reference);
        fill(db);
        TDataModule3 module(db.connect(), TDataModule3::Opening::Later);
        BothReads reads(db.engine(), *module.ADOQuery14->windowShape());
        for (Dataset* dataset : {&reads.whole, &reads.windowed}) {
            dataset->setSort("uch.fio");
            dataset->setFilter(DatasetFilter().equals("divergent", 0));
            dataset->setFiltered(true);
        }
        QList<GridColumn> columns;
        for (const QString& field : reads.whole.columnNames())
            columns.append({field, field, 10});
        const SpreadsheetTable table = SpreadsheetRunRows::table(reads.windowed.rowRuns(), columns, 7);
        QCOMPARE(table.rowCount, reads.whole.recordCount());
        QVERIFY(table.rowCount > 100);
        ResultWorker<QStringList> writer(QStringLiteral("test"));
        writer.start([&table](WorkProgress&) {
            QStringList rows;
            for (const int record : {0, 1, 2, 3, 4, 5, 6, 7, 8}) // sizing the columns
                table.record(record);
            for (int record = 0; record < table.rowCount; ++record) {
                QStringList cells;
                for (const SpreadsheetCell& cell : table.record(record))
                    cells << SpreadsheetStaging::cellText(cell, QLocale::c());
                rows << cells.join(u'|');
            }
            return rows;
        });
        writer.wait();
        QStringList expected;
        for (int row = 0; row < reads.whole.recordCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < reads.whole.columnCount(); ++column)
                cells << SpreadsheetStaging::cellText(SpreadsheetStaging::cellOf(reads.whole.valueAt(row, column)),
                                                      QLocale::c());
            expected << cells.join(u'|');
        }
        QCOMPARE(writer.result(), expected);

        // Only the columns' own fields read, on the window thread itself; a field the list lacks
        // stays empty.
        const QList<GridColumn> some = {{"uch.fio", "Ученик", 10}, {"нет такого", "", 10}, {"oc1", "Оценка", 10}};
        const SpreadsheetTable narrow = SpreadsheetRunRows::table(reads.windowed, some);
        QCOMPARE(narrow.rowCount, reads.whole.recordCount());
        for (int record = 0; record < narrow.rowCount; ++record) {
            const std::vector<SpreadsheetCell> cells = narrow.record(record);
            QCOMPARE(cells.size(), size_t(3));
            QCOMPARE(cells[0].text, reads.whole.textAt(record, reads.whole.columnIndex("uch.fio")));
            QCOMPARE(cells[1].kind, SpreadsheetCell::Kind::Empty);
            QCOMPARE(SpreadsheetStaging::cellText(cells[2]),
                     reads.whole.textAt(record, reads.whole.columnIndex("oc1")));
        }
    }

    void theCurrentRowAndTheRefreshBehaveAsForAWholeRead() {
        WindowedOverview overview;
        TestDatabase& db = overview.db;
        TDataModule3& module = overview.module;
        Dataset& list = overview.list;
        QVERIFY(list.isWindowed());
        const int count = list.recordCount();

        // A sort keeps the current project current; a search starts at the first row found.
        list.setCurrentRow(150);
        const QVariant id = list.value("id");
        const QString topic = list.text("proekt.nam");
        list.setSort("uch.fio");
        QCOMPARE(list.value("id"), id);
        QCOMPARE(list.text("proekt.nam"), topic);
        QCOMPARE(list.findRow("id", id), list.currentRow());
        QCOMPARE(list.findRow("id", -5), -1);
        QVERIFY_THROWS_EXCEPTION(DbError, list.setSort("no such field"));

        // Nobody wrote: the list is kept. A project registered elsewhere shows at the refresh.
        QVERIFY(!list.requeryIfChanged());
        QCOMPARE(list.recordCount(), count);
        const QVariant student = db.scalar("SELECT min(id) FROM uch");
        const QVariant tutor = db.scalar("SELECT min(id) FROM spr WHERE pr_t=1");
        const qint64 added = db.addProject("Новый проект", student.toLongLong(), tutor.toLongLong());
        QVERIFY(list.requeryIfChanged());
        QCOMPARE(list.recordCount(), count + 1);
        QVERIFY(list.findRow("id", added) >= 0);
        QCOMPARE(list.sort(), QStringLiteral("uch.fio"));

        // The program's own registration, the only change: its key alone is placed where the sort
        // puts it, as a whole read would show it.
        actAs(module.engine(), tutor.toLongLong());
        const auto registerOne = [&](const QString& topic) {
            module.ADOQuery7->exec(
                {{"p1", topic}, {"p2", student}, {"p3", "2026-09-01"}, {"p4", tutor}, {"p5", 1}, {"p6", 1}, {"p7", 1}});
            return module.engine().lastInsertId();
        };
        Dataset whole(db.engine(), "whole", list.windowShape()->wholeSql());
        whole.open();
        for (const QString& sort : {QString(), QStringLiteral("proekt.nam"), QStringLiteral("uch.fio")}) {
            list.setSort(sort);
            const qint64 own = registerOne("Мир " + sort);
            // Runs taken before share the keys: the row added changes the list's, not theirs.
            const std::shared_ptr<const RowRuns> runs = list.rowRuns();
            const int before = list.recordCount();
            QVERIFY(list.addInsertedRow(own));
            QCOMPARE(runs->count(), before);
            whole.requery();
            whole.setSort(sort);
            QCOMPARE(rowsOf(list), rowsOf(whole));
        }
        QCOMPARE(list.recordCount(), count + 4);
        // A search may not keep the new project: the list is read again.
        list.setFilter(DatasetFilter().contains("proekt.nam", "мир"));
        list.setFiltered(true);
        QVERIFY(!list.addInsertedRow(registerOne("Война")));
        list.requery(); // the search stays on
        QVERIFY(list.isFiltered());
        QVERIFY(list.recordCount() > 0);
        QCOMPARE(list.findRow("proekt.nam", "Война"), -1);
        list.setFiltered(false);

        // A short list is read whole, whatever it was before; the size is the table's rows, not its
        // greatest key (a project deleted leaves a gap).
        db.engine().execute("DELETE FROM proekt WHERE id=(SELECT min(id) FROM proekt)", {});
        const int greatest = db.scalar("SELECT max(id) FROM proekt").toInt();
        for (const auto& [fromRows, windowed] : {std::pair{greatest, false}, std::pair{greatest - 1, true},
                                                 std::pair{greatest + 100, false}, std::pair{0, true}}) {
            list.close();
            list.setWindow(*list.windowShape(), fromRows);
            list.open();
            QCOMPARE(list.isWindowed(), windowed);
            QCOMPARE(list.recordCount(), count + 4);
        }
    }

    // The grid over a long list: a consistent model, rows read as they are scrolled to, a search typed
    // into the box and a title click, as over a list held whole.
    void theGridScrollsSearchesAndSortsAWindowedList() {
        WindowedOverview overview;
        Dataset& list = overview.list;
        QVERIFY(list.isWindowed());
        Dataset whole(overview.db.engine(), "whole", list.windowShape()->wholeSql());
        whole.open();

        QWidget window;
        window.resize(700, 400);
        auto* search = new SearchBox("search", &list, {"uch.fio", "proekt.nam"}, &window);
        DataSource source("source", &list);
        auto* grid = new DbGrid("grid", &window);
        grid->setGeometry(0, 30, 700, 370);
        grid->bind(&source, {{"uch.fio", "ФИО ученика", 200}, {"proekt.nam", "Тема", 200}});
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(grid->model()->rowCount(), whole.recordCount());

        // The last rows, as the grid shows them after a scroll to the end.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const int last = grid->model()->rowCount() - 1;
        QCOMPARE(grid->model()->index(last, 1).data().toString(), whole.textAt(last, whole.columnIndex("proekt.nam")));

        search->setFocus();
        for (const QChar c : QStringLiteral("Семён"))
            QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), Qt::NoModifier);
        whole.setFilter(DatasetFilter().containsAny({"uch.fio", "proekt.nam"}, "Семён"));
        whole.setFiltered(true);
        QCOMPARE(grid->model()->rowCount(), whole.recordCount());
        QVERIFY(whole.recordCount() > 0);
        list.setSort("uch.fio");
        whole.setSort("uch.fio");
        QCOMPARE(rowsOf(list), rowsOf(whole));
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(grid->model()->rowCount(), list.recordCount());
        QVERIFY(!list.windowReadFailed());
    }

    // Typing over a long list searches once the typing pauses, not at every key; Enter searches at
    // once, and so does an emptied box. A list held whole is searched at every key.
    void aSearchOverALongListWaitsForAPauseInTheTyping() {
        WindowedOverview overview;
        Dataset& list = overview.list;
        Dataset whole(overview.db.engine(), "whole", list.windowShape()->wholeSql());
        whole.open();
        const int every = list.recordCount();
        const auto found = [&](const QString& text) {
            Dataset searched(overview.db.engine(), "searched", list.windowShape()->wholeSql());
            searched.open();
            searched.setFilter(DatasetFilter().containsAny({"uch.fio", "proekt.nam"}, text));
            searched.setFiltered(true);
            return searched.recordCount();
        };
        QVERIFY(found("Се") < every && found("Сем") < found("Се"));
        const int pause = TypingPause::milliseconds;
        TypingPause::milliseconds = 150;
        const auto restore = qScopeGuard([pause] { TypingPause::milliseconds = pause; });

        const auto type = [](QWidget* box, const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        QWidget window;
        auto* search = new SearchBox("search", &list, {"uch.fio", "proekt.nam"}, &window);
        auto* wholeSearch = new SearchBox("wholeSearch", &whole, {"uch.fio", "proekt.nam"}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        type(search, "Се");
        QCOMPARE(list.recordCount(), every); // not yet
        QTRY_COMPARE(list.recordCount(), found("Се"));
        type(search, "м");
        QCOMPARE(list.recordCount(), found("Се"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(list.recordCount(), found("Сем"));
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(list.recordCount(), every);

        type(wholeSearch, "Се");
        QCOMPARE(whole.recordCount(), found("Се"));
    }

    // A page that cannot be read as it comes into sight shows empty cells, and the user is told once
    // painting is over; the next read of the list reads its rows again.
    // A search over keys far apart (a project's key far beyond the others') finds the same rows.
    void aSearchOverKeysFarApartFindsWhatAWholeReadFinds() {
        TestDatabase db(TestDatabase::Content::Reference);
        fill(db);
        db.engine().execute("UPDATE proekt SET id=100000000, nam='Мир' WHERE id=(SELECT max(id) FROM proekt)", {});
        TDataModule3 module(db.connect(), TDataModule3::Opening::Later);
        BothReads reads(db.engine(), *module.ADOQuery8->windowShape());
        for (const QString& sort : {QStringLiteral("spr.fio"), QString()})
            for (const QString& search : {QString(), QStringLiteral("семён"), QStringLiteral("мир")}) {
                for (Dataset* dataset : {&reads.whole, &reads.windowed}) {
                    dataset->setSort(sort);
                    dataset->setFilter(DatasetFilter().containsAny({"uch.fio", "proekt.nam"}, search));
                    dataset->setFiltered(!search.isEmpty());
                }
                QVERIFY2(rowsOf(reads.windowed) == rowsOf(reads.whole), qPrintable(sort + " " + search));
            }
        QCOMPARE(reads.windowed.findRow("id", 100000000), reads.windowed.recordCount() - 1);
    }

    void aPageThatCannotBeReadIsToldToTheUser() {
        WindowedOverview overview;
        Dataset& list = overview.list;
        QWidget window;
        window.resize(700, 400);
        DataSource source("source", &list);
        auto* grid = new DbGrid("grid", &window);
        grid->setGeometry(0, 0, 700, 400);
        grid->bind(&source, {{"uch.fio", "ФИО ученика", 200}, {"proekt.nam", "Тема", 200}});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageBox::startRecording();

        // The list's select no longer runs: a table it reads is gone for a moment.
        overview.db.engine().execute("ALTER TABLE napr RENAME TO napr_away", {});
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(list.windowReadFailed());
        const int last = grid->model()->rowCount() - 1;
        QCOMPARE(grid->model()->index(last, 1).data().toString(), QString());
        QList<MessageBox::Shown> shown;
        QTRY_VERIFY(!(shown += MessageBox::takeShown()).isEmpty());
        QApplication::processEvents();
        shown += MessageBox::takeShown();
        QCOMPARE(shown.size(), 1); // once, not at every paint
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QVERIFY2(shown[0].text.startsWith("Не удалось прочитать строки списка") && shown[0].text.contains("napr"),
                 qPrintable(shown[0].text));

        overview.db.engine().execute("ALTER TABLE napr_away RENAME TO napr", {});
        list.setSort("proekt.nam");
        QApplication::processEvents();
        QVERIFY(!list.windowReadFailed());
        Dataset whole(overview.db.engine(), "whole", list.windowShape()->wholeSql());
        whole.open();
        whole.setSort("proekt.nam");
        QCOMPARE(rowsOf(list), rowsOf(whole));
        MessageBox::stopRecording();
    }
};

QTEST_MAIN(DatasetWindowTest)
#include "dataset_window_test.moc"
