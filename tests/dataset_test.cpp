// The data layer: datasets over a real SQLCipher file, their filter, sort, edits and lookups.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "data/DataSource.h"
#include "data/DatabaseFile.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/Journal.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "directories/StudentImportStore.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <memory>

namespace {

// Walks the dataset with first/next, so it moves the current row and, as walkAndRead shows, leaves
// the last row current once eof is reached. On a dataset with no rows, first() already gives eof
// and the list comes back empty.
QStringList column(Dataset& dataset, const QString& field) {
    QStringList values;
    for (dataset.first(); !dataset.eof(); dataset.next())
        values << dataset.text(field);
    return values;
}

// The visible rows' values of a field, read without moving the current row (which would post).
QStringList visible(const Dataset& dataset, const QString& field) {
    // Reads by position from 0 up to recordCount(). The list therefore follows the filter and sort
    // in force, and the current row and any pending edit stay untouched.
    QStringList values;
    for (int row = 0; row < dataset.recordCount(); ++row)
        values << dataset.textAt(row, dataset.columnIndex(field));
    return values;
}

} // namespace

// Each slot builds its own TestDatabase, so no slot sees rows another one wrote. Datasets are
// built over db.engine() or over the program's own connection from openProgramDatabase().
class DatasetTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Covers the plain life of a dataset: closed until open(), rows counted and walked in the
    // select's order, an unknown field refused, and no rows once closed.
    void walkAndRead() {
        TestDatabase db;
        db.addStudent("Борисов Борис", 2009);
        db.addStudent("Андреев Андрей", 2010);
        // Constructing only records the engine, name and select; nothing is read until open(), as
        // the next check shows.
        Dataset students(db.engine(), "students", "select * from uch order by fio");
        QVERIFY(!students.isOpen());
        students.open();
        QVERIFY(students.isOpen());
        QCOMPARE(students.recordCount(), 2);
        QCOMPARE(students.currentRow(), 0);
        // The order comes from the select's "order by fio", so Андреев comes before Борисов
        // although he was added second.
        QCOMPARE(column(students, "fio"), QStringList({"Андреев Андрей", "Борисов Борис"}));
        QVERIFY(students.eof());
        QCOMPARE(students.currentRow(), 1); // stepping past the end leaves the last row current
        // The last row stays current after the walk, so this reads Борисов's year, 2009, not
        // Андреев's 2010.
        QCOMPARE(students.value("god_r").toInt(), 2009);
        // An unknown field name throws at once instead of reading as null, unlike the empty-result
        // case below.
        QVERIFY_THROWS_EXCEPTION(DbError, students.value("no_such_field"));
        students.close();
        QVERIFY(!students.isOpen());
        // A closed dataset reports zero rows, not the count it had while open.
        QCOMPARE(students.recordCount(), 0);
    }

    // The students in the Russian order the program makes as it reads them (names equal in it but for
    // letter case or Ё in a fixed order of their own), and a requery or a sort undone gives the same.
    void theProgramOrdersTheRowsItReads() {
        // The three Ёлкин spellings are added as ёлкин (second), Елкин (fourth) and Ёлкин (fifth).
        // The expected order Ёлкин, Елкин, ёлкин is therefore neither their id order nor plain
        // letter-by-letter order.
        TestDatabase db;
        for (const QString& name : QStringList{"Яковлев Ян", "ёлкин Егор", "Абрамов Абрам", "Елкин Егор", "Ёлкин Егор"})
            db.addStudent(name);
        // The select orders by id, so the order checked below comes only from setReadOrder("fio"),
        // applied as the rows are read.
        Dataset students(db.engine(), "students", "select * from uch order by id");
        students.setReadOrder("fio");
        const QStringList expected = {"Абрамов Абрам", "Ёлкин Егор", "Елкин Егор", "ёлкин Егор", "Яковлев Ян"};
        students.open();
        QCOMPARE(column(students, "fio"), expected);
        // A sort set and then cleared must go back to the read order, not to the select's id
        // order.
        students.setSort("id");
        students.setSort("");
        QCOMPARE(column(students, "fio"), expected);
        // A student added after the read appears only after requery. The read order places "Б"
        // between Абрамов and the Ёлкины.
        db.addStudent("Б");
        students.requery();
        QCOMPARE(column(students, "fio"),
                 QStringList({"Абрамов Абрам", "Б", "Ёлкин Егор", "Елкин Егор", "ёлкин Егор", "Яковлев Ян"}));
    }

    // An open dataset over an empty table has no current row (-1). Reads then give null, an empty
    // text and false instead of throwing.
    void emptyResultReadsAsNull() {
        TestDatabase db;
        Dataset users(db.engine(), "users", "select * from spr");
        users.open();
        QVERIFY(users.eof());
        QCOMPARE(users.currentRow(), -1);
        QVERIFY(users.value("fio").isNull());
        QCOMPARE(users.text("fio"), QString());
        QCOMPARE(users.boolean("pr_t"), false);
    }

    // The rows of ADOQuery9 depend on parameter p1. Two projects with different tutors show that
    // each value of p1 yields only its own project.
    void parametersByName() {
        TestDatabase db;
        const qint64 tutor = db.addUser("Тьютор", "1", true);
        const qint64 other = db.addUser("Другой", "1", true);
        db.addYear("2026/2027");
        db.addSubject("Физика");
        db.addDirection("Инженерное");
        const qint64 student = db.addStudent("Ученик");
        db.addProject("Мой", student, tutor);
        db.addProject("Чужой", student, other);
        // The module opens its own connection to the program database, separate from db.engine(),
        // which the test used to add the rows.
        TDataModule3 module(openProgramDatabase());
        Dataset* list = module.ADOQuery9;
        list->setParam("p1", tutor);
        list->open();
        QCOMPARE(column(*list, "proekt.nam"), QStringList({"Мой"}));
        // Setting a new parameter value does not re-read by itself; requery() runs the select
        // again with p1 = other.
        list->setParam("p1", other);
        list->requery();
        QCOMPARE(column(*list, "proekt.nam"), QStringList({"Чужой"}));
    }

    // Checks the names a dataset gives its result columns, including table-qualified names such as
    // "uch.fio" and "spr.fio" for fields that share a bare name.
    void resultColumnNames() {
        TestDatabase db;
        TDataModule3 module(openProgramDatabase());
        QCOMPARE(module.ADOQuery8->columnNames(),
                 QStringList({"id", "proekt.nam", "dat", "uch.fio", "spr.fio", "napr.nam", "disc.nam", "god"}));
        QCOMPARE(module.ADOQuery11->columnNames().mid(0, 5),
                 QStringList({"id_e1", "oc_e1", "oc_e2", "id", "proekt.nam"}));
        // ADOQuery14 is not opened with the module, so open() is called before its columns are
        // read.
        QVERIFY(!module.ADOQuery14->isOpen()); // read when the report is first opened
        module.ADOQuery14->open();
        const QStringList report = module.ADOQuery14->columnNames();
        // The 81 columns the report always had, then the third expert's and the divergence, last.
        QCOMPARE(report.size(), 96);
        QStringList third{"oc_e3", "id_e3"};
        for (int k = 1; k <= 10; ++k)
            third << QStringLiteral("p3_%1").arg(k);
        third << "Выражение3"
              << "divergent"
              << "Расхождение";
        QCOMPARE(report.mid(81), third);
        // Position 80 is the last of the first 81, so Выражение2 closes the earlier columns
        // directly before the third expert's.
        QCOMPARE(report.at(80), QStringLiteral("Выражение2"));
        for (const char* name : {"uch.fio", "spr.fio", "napr.nam", "disc.nam", "god", "proekt.nam", "id_god", "i4_4",
                                 "p2_10", "p1", "p10", "ii", "pp", "ip", "oc1", "Выражение1", "Выражение2"})
            QVERIFY2(report.contains(QString::fromUtf8(name)), name);
        // The bare name "nam" is not among the report's columns; only qualified forms such as
        // "proekt.nam" appear.
        QVERIFY(!report.contains("nam"));
    }

    // Each row holds the text typed into a contains filter on fio and the student names expected
    // to pass it, in id order.
    void filterClauses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("part of a word") << "ван" << QStringList({"Иванов Иван", "ИВАНОВА Анна"});
        QTest::newRow("capitals match small letters") << "ИВАН" << QStringList({"Иванов Иван", "ИВАНОВА Анна"});
        QTest::newRow("ё as typed") << "Семён" << QStringList({"Семёнов О'Нил"});
        QTest::newRow("е finds ё") << "семенов" << QStringList({"Семёнов О'Нил"});
        QTest::newRow("capital Ё finds ё") << "СЁМ" << QStringList({"Семёнов О'Нил"});
        QTest::newRow("apostrophe") << "о'н" << QStringList({"Семёнов О'Нил"});
        // The filter expression uses LIKE (see filterJoinsClausesWithAnd). Here %, _ and [ ] must
        // match themselves, not act as wildcards, so "%_" finds only the name that holds those two
        // characters side by side.
        QTest::newRow("percent is literal") << "100%" << QStringList({"Ученик 100%_[a]"});
        QTest::newRow("underscore is literal") << "%_" << QStringList({"Ученик 100%_[a]"});
        QTest::newRow("brackets are literal") << "[a]" << QStringList({"Ученик 100%_[a]"});
        // Every name here contains a space, so a single blank keeps all four.
        QTest::newRow("blank") << " "
                               << QStringList({"Иванов Иван", "ИВАНОВА Анна", "Семёнов О'Нил", "Ученик 100%_[a]"});
        QTest::newRow("no match") << "Петров" << QStringList();
    }
    // A filter set while filtering is off leaves all rows visible. Switching filtering on applies
    // it, and switching it off shows all four rows again.
    void filterClauses() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TestDatabase db;
        for (const char* name : {"Иванов Иван", "ИВАНОВА Анна", "Семёнов О'Нил", "Ученик 100%_[a]"})
            db.addStudent(QString::fromUtf8(name));
        Dataset students(db.engine(), "students", "select * from uch order by id");
        students.open();
        students.setFilter(DatasetFilter().contains("fio", text));
        QCOMPARE(students.recordCount(), 4); // a filter acts only while switched on
        students.setFiltered(true);
        QCOMPARE(column(students, "fio"), expected);
        students.setFiltered(false);
        QCOMPARE(students.recordCount(), 4);
    }

    // Only Иванов holds both "Иван" and year 2010. Иванова has 2011, and Петров has 2010 but no
    // "Иван", so the two clauses must be joined by "and".
    void filterJoinsClausesWithAnd() {
        TestDatabase db;
        db.addStudent("Иванов", 2010);
        db.addStudent("Иванова", 2011);
        db.addStudent("Петров", 2010);
        Dataset students(db.engine(), "students", "select * from uch order by id");
        students.open();
        const DatasetFilter filter = DatasetFilter().contains("fio", "Иван").equals("god_r", 2010);
        QCOMPARE(filter.expression(), QStringLiteral("([fio] like '%Иван%') and ([god_r]=2010)"));
        students.setFilter(filter);
        students.setFiltered(true);
        QCOMPARE(column(students, "fio"), QStringList({"Иванов"}));
        // An unknown field is refused when the filter is set, before any row is tested.
        QVERIFY_THROWS_EXCEPTION(DbError, students.setFilter(DatasetFilter().contains("nope", "x")));
    }

    // A text in any one of several fields: a search over a name and a topic.
    void filterFindsTheTextInAnyOfTheFields() {
        // Each student gets one project under the same tutor, so the join gives three rows with
        // both a topic (nam) and a name (fio) to search.
        TestDatabase db;
        const qint64 tutor = db.addUser("Тьютор", "1", true);
        db.addYear("2026/2027");
        db.addSubject("Физика");
        db.addDirection("Инженерное");
        db.addProject("Ёлки и сосны", db.addStudent("Петров Пётр"), tutor);
        db.addProject("Модель моста", db.addStudent("Елисеева Ольга"), tutor);
        db.addProject("Солнечные часы", db.addStudent("Сидоров Сидор"), tutor);
        Dataset projects(db.engine(), "projects",
                         "select proekt.nam, uch.fio from proekt join uch on uch.id=proekt.id_uch order by proekt.id");
        projects.open();
        const DatasetFilter filter = DatasetFilter().containsAny({"fio", "nam"}, "ел");
        QCOMPARE(filter.expression(), QStringLiteral("([fio] like '%ел%' or [nam] like '%ел%')"));
        projects.setFilter(filter);
        projects.setFiltered(true);
        QCOMPARE(column(projects, "fio"), QStringList({"Петров Пётр", "Елисеева Ольга"})); // "Ёлки", "Елисеева"
        // A filter set while filtering is already on applies at once. "ПЁТР" matches "Пётр"
        // regardless of case, and the other two rows hold no such text.
        projects.setFilter(DatasetFilter().containsAny({"fio", "nam"}, "ПЁТР"));
        QCOMPARE(column(projects, "fio"), QStringList({"Петров Пётр"}));
        // An unknown field among several is refused as well, even though "fio" is valid.
        QVERIFY_THROWS_EXCEPTION(DbError, projects.setFilter(DatasetFilter().containsAny({"fio", "nope"}, "x")));
    }

    // Two users share the position учитель and one has none. This shows nulls sorting first and
    // equal values keeping their select order.
    void sortIsStableAscendingNullsFirst() {
        TestDatabase db;
        db.addUser("Борис", "1", false, false, false, false, "учитель");
        db.addUser("анна", "1", false, false, false, false, "директор");
        db.addUser("Вера", "1", false, false, false, false, "учитель");
        db.addUser("Алла", "1", false, false, false, false, QString());
        // The row is set to NULL explicitly so that the sort meets a real null, whatever addUser
        // stored for an empty QString.
        db.engine().execute("UPDATE spr SET dolg=NULL WHERE fio='Алла'", {});
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.open();
        // Вера is made current before the sort, but the later check of the kept record uses
        // locate(), not this row.
        users.setCurrentRow(2); // Вера
        users.setSort("dolg");
        // Алла (null) comes first, then директор (анна), then the two учитель rows in id order:
        // Борис before Вера, which shows the sort is stable.
        QCOMPARE(column(users, "fio"), QStringList({"Алла", "анна", "Борис", "Вера"}));
        users.setSort("fio");
        // Sorting by fio puts "анна" between Алла and Борис, so case does not push lower-case
        // names after upper-case ones.
        QCOMPARE(column(users, "fio"), QStringList({"Алла", "анна", "Борис", "Вера"}));
        users.locate("fio", "Вера");
        users.setSort("dolg");
        QCOMPARE(users.text("fio"), QStringLiteral("Вера")); // sorting keeps the current record
        users.requery();
        QCOMPARE(users.sort(), QStringLiteral("dolg")); // a refresh keeps the order
        // A requery keeps the sort field, but the current row goes back to the first row.
        QCOMPARE(users.currentRow(), 0);
        users.close();
        users.open();
        // Close and open drop the sort, so the rows come back in the select's id order: Борис,
        // анна, Вера, Алла.
        QCOMPARE(column(users, "fio"), QStringList({"Борис", "анна", "Вера", "Алла"}));
    }

    // Ё sits between Е and И, and lower-case "иванов" keeps its alphabetical place. This covers
    // both the order the module's select gives and the one a sort produces.
    void namesInRussianAlphabeticalOrder() {
        TestDatabase db;
        for (const char* name : {"Ёлкин", "Яковлев", "иванов", "Абрамов", "Егоров", "Борисов"})
            db.addStudent(QString::fromUtf8(name));
        TDataModule3 module(openProgramDatabase());
        const QStringList expected{"Абрамов", "Борисов", "Егоров", "Ёлкин", "иванов", "Яковлев"};
        QCOMPARE(column(*module.ADOQuery3, "fio"), expected); // the database's order
        // Sorting by another field first makes the later fio sort run from a different starting
        // order, so the match is not an accident of the read order.
        module.ADOQuery3->setSort("god_r");
        module.ADOQuery3->setSort("fio");
        QCOMPARE(column(*module.ADOQuery3, "fio"), expected); // a title click agrees
    }

    // The visible rows taken for another thread: the rows shown then, in their order, whatever the
    // dataset does next (filter, sort, a new read); none while an edit shows over the rows read.
    void visibleRowsKeepTheirMoment() {
        // Three users whose names, filtered by "т" and sorted, give a known subset to capture.
        TestDatabase db;
        db.addUser("Первый", "1");
        db.addUser("Второй", "1");
        db.addUser("Третий", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.setUpdateTable("spr", "id");
        // A closed dataset hands out no table at all, not an empty one.
        QVERIFY(!users.visibleRows().table); // closed
        users.open();
        users.setFilter(DatasetFilter().contains("fio", "т"));
        users.setFiltered(true);
        users.setSort("fio");
        // Captures the table and the fetched positions of the rows visible now: Второй and Третий,
        // since "Первый" holds no "т".
        const VisibleRows taken = users.visibleRows();
        // Reads the captured rows through their own table and positions only, never through the
        // dataset, so later changes to the dataset cannot affect what it returns.
        const auto fio = [&](const VisibleRows& rows) {
            QStringList names;
            const ColumnStore& store = rows.table->columns[size_t(rows.table->columnIndex("fio"))];
            for (int fetched : rows.fetched)
                names << store.text(fetched);
            return names;
        };
        QCOMPARE(fio(taken), visible(users, "fio"));
        QCOMPARE(fio(taken), QStringList({"Второй", "Третий"}));
        // Unfiltering, unsorting, a new user and a requery all change the dataset; the captured
        // list must still name only the two rows seen before.
        users.setFiltered(false);
        users.setSort(QString());
        db.addUser("Четвёртый", "1");
        users.requery();
        QCOMPARE(users.recordCount(), 4);
        QCOMPARE(fio(taken), QStringList({"Второй", "Третий"}));

        // After the requery the first row is current, so this edits Первый; while the edit is
        // pending, no visible rows are handed out.
        users.setFieldValue("fio", "Первый исправленный");
        QVERIFY(!users.visibleRows().table);
        users.post(); // a written edit shows over the rows read until they are read again
        // Even after post() the written value differs from the rows read, so nothing is handed out
        // until a requery reads it back.
        QVERIFY(!users.visibleRows().table);
        users.requery();
        QCOMPARE(fio(users.visibleRows()), visible(users, "fio"));
    }

    // Edits stay in the dataset until the row is left or the list is read again; both moments
    // write them to the database.
    void editIsPostedWhenTheRowIsLeftOrAtRequery() {
        TestDatabase db;
        const qint64 first = db.addUser("Первый", "1");
        db.addUser("Второй", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.setUpdateTable("spr", "id");
        users.open();
        users.setFieldValue("fio", "Первый исправленный");
        users.setFieldValue("pr_t", 1);
        QVERIFY(users.hasPendingEdit());
        QCOMPARE(users.text("fio"), QStringLiteral("Первый исправленный"));
        // The edit of row 0 is only pending, so the database still holds the old name.
        QCOMPARE(db.scalar("select fio from spr where id=:p1", {{"p1", first}}).toString(), QStringLiteral("Первый"));
        // Moving to the next row posts both pending fields in one write, so fio changes and
        // exactly one row gets pr_t = 1.
        users.next();
        QVERIFY(!users.hasPendingEdit());
        QCOMPARE(db.scalar("select fio from spr where id=:p1", {{"p1", first}}).toString(),
                 QStringLiteral("Первый исправленный"));
        QCOMPARE(db.scalar("select count(*) from spr where pr_t=1").toInt(), 1);

        // The edit is on row 1, where next() left the dataset. requery() writes it before reading
        // and then makes row 0 current.
        users.setFieldValue("pass", "новый");
        users.requery();
        QCOMPARE(db.scalar("select pass from spr where fio='Второй'").toString(), QStringLiteral("новый"));
        QCOMPARE(users.currentRow(), 0);
    }

    // The edit of a row another client deleted is dropped, and the caller is told so; a requery
    // still reads the list again.
    void editOfADeletedRowIsDroppedAndReported() {
        // The edit and the delete go through the same db.engine(), so the requery meets an edit
        // whose row is gone.
        TestDatabase db;
        const qint64 id = db.addUser("Удаляемый", "1");
        db.addUser("Остающийся", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.setUpdateTable("spr", "id");
        users.open();
        users.setFieldValue("fio", "Новое имя");
        db.engine().execute("DELETE FROM spr WHERE id=:p1", {{"p1", id}});
        // requery() throws RowGone, yet the following checks show it still drops the edit and
        // reads the list again without the deleted row.
        try {
            users.requery();
            QFAIL("the lost edit went unreported");
        } catch (const DbError& error) {
            QCOMPARE(error.kind(), DbError::Kind::RowGone);
        }
        QVERIFY(!users.hasPendingEdit());
        QCOMPARE(visible(users, "fio"), QStringList({"Остающийся"}));
        // Row 0 is now Остающийся. Deleting every row makes a plain post() fail in the same way,
        // and the edit is dropped again.
        users.setFieldValue("fio", "Другое имя"); // a move to another row reports it the same way
        db.engine().execute("DELETE FROM spr", {});
        QVERIFY_THROWS_EXCEPTION(DbError, users.post());
        QVERIFY(!users.hasPendingEdit());
    }

    // A write refused by the database keeps both the current row and the pending edit, so the user
    // can correct or cancel it.
    void failedPostKeepsTheRowAndTheEdit() {
        TestDatabase db;
        db.addUser("Первый", "1");
        db.addUser("Второй", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        // The third argument maps a Check constraint failure to the TooLong kind, which is why the
        // 256-character name below is reported as TooLong.
        users.setUpdateTable("spr", "id", {{DbError::Constraint::Check, DbError::Kind::TooLong}});
        users.open();
        users.setFieldValue("fio", QString(256, QChar(u'я')));
        try {
            // Leaving the row tries to post the edit; the failed write must stop the move, so the
            // current row stays 0.
            users.setCurrentRow(1);
            QFAIL("a name of 256 characters was stored");
        } catch (const DbError& error) {
            QCOMPARE(error.kind(), DbError::Kind::TooLong);
        }
        QCOMPARE(users.currentRow(), 0);
        QVERIFY(users.hasPendingEdit());
        // cancelEdit() drops the pending value, and the cell shows the name that was read.
        users.cancelEdit();
        QCOMPARE(users.text("fio"), QStringLiteral("Первый"));
    }

    // An edit, pending or written, is sorted and filtered by the value it shows, and the edited
    // record stays current through a sort.
    void editsTakePartInSortAndFilter() {
        // Вера, Анна and Борис in id order. The edits below move rows in the sorted and filtered
        // view while the table model watches.
        TestDatabase db;
        db.addUser("Вера", "1");
        db.addUser("Анна", "1");
        db.addUser("Борис", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.setUpdateTable("spr", "id");
        users.open();
        // The model is parented to the dataset. QAbstractItemModelTester checks that the model's
        // row signals stay consistent as the sort and filter rearrange rows.
        QAbstractItemModelTester tester(new DatasetTableModel(&users, {{"fio", "ФИО", 100}}, &users),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 0 (Вера) becomes Яна while still pending; sorting by fio moves it last, and the
        // current row follows it to index 2.
        users.setFieldValue("fio", "Яна");
        users.setSort("fio");
        QCOMPARE(visible(users, "fio"), QStringList({"Анна", "Борис", "Яна"}));
        QCOMPARE(users.currentRow(), 2);
        QVERIFY(users.hasPendingEdit());
        QCOMPARE(db.scalar("select count(*) from spr where fio='Яна'").toInt(), 0);

        users.setCurrentRow(0); // leaving the row writes the edit
        QCOMPARE(db.scalar("select count(*) from spr where fio='Яна'").toInt(), 1);
        // With no sort, the written Яна stays in Вера's place, first in id order, even though the
        // rows were not read again.
        users.setSort(QString());
        QCOMPARE(visible(users, "fio"), QStringList({"Яна", "Анна", "Борис"}));
        users.setSort("fio");
        QCOMPARE(visible(users, "fio"), QStringList({"Анна", "Борис", "Яна"}));

        // In fio order, row 1 is Борис, which then gets the pending name Юрий.
        users.setCurrentRow(1);
        users.setFieldValue("fio", "Юрий"); // Борис, pending: the filter sees the new name
        users.setFilter(DatasetFilter().contains("fio", "ю"));
        users.setFiltered(true);
        QCOMPARE(visible(users, "fio"), QStringList({"Юрий"}));
        QCOMPARE(db.scalar("select count(*) from spr where fio='Юрий'").toInt(), 1); // filtering posts first
        // Close and open read the rows again, so Яна and Юрий now come from the database, in id
        // order, with no filter.
        users.close(); // closing forgets the order and the filter
        users.open();
        QCOMPARE(visible(users, "fio"), QStringList({"Яна", "Анна", "Юрий"}));
    }

    // A grid whose move to another row fails (the edit of the row it leaves cannot be written)
    // shows the error and stays on the row it was on, as does the dataset.
    void gridStaysOnItsRowWhenTheEditCannotBeWritten() {
        // A name of 256 characters, refused by the check and mapped to TooLong, makes the edit of
        // row 0 unwritable.
        TestDatabase db;
        db.addUser("Первый", "1");
        db.addUser("Второй", "1");
        Dataset users(db.engine(), "users", "select * from spr order by id");
        users.setUpdateTable("spr", "id", {{DbError::Constraint::Check, DbError::Kind::TooLong}});
        users.open();
        // The grid reaches the dataset only through the DataSource, so the row move below goes
        // through the same path a click would take.
        DataSource source("source", &users);
        DbGrid grid("grid", nullptr);
        grid.bind(&source, {{"fio", "ФИО", 100}});
        users.setFieldValue("fio", QString(256, QChar(u'я')));
        // Asking the grid for row 1 makes the dataset try to post row 0's edit. The failure is
        // shown as a message instead of escaping.
        grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
        // takeShown() collects the messages shown since it was last called; exactly one is
        // expected here.
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("Текст длиннее 255 символов")));
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(users.currentRow(), 0);
        QVERIFY(users.hasPendingEdit());
        // Cancelling drops the unwritable edit, so nothing is left pending when the dataset is
        // destroyed.
        users.cancelEdit();
    }

    // A write that fails inside a transaction leaves nothing behind, seen from the connection that
    // made it (the program's own, where a half write not rolled back would still show): its own
    // select, and its students list read again, show the rows as they were; the connection holds no
    // transaction and takes the next write.
    void failedWriteLeavesNothingOnItsOwnConnection_data() {
        // Each case names one way a write fails after part of it may already have reached the
        // database.
        QTest::addColumn<QString>("failure");
        QTest::newRow("a rule of the database refuses a row") << "rule";
        QTest::newRow("a reference to no row") << "reference";
        QTest::newRow("the program gives up after writing") << "given up";
        QTest::newRow("an import whose second line the database refuses") << "import";
    }
    void failedWriteLeavesNothingOnItsOwnConnection() {
        QFETCH(QString, failure);
        TestDatabase db;
        db.addStudent("Андреев Андрей", 2010);
        const qint64 tutor = db.addUser("Тьютор", "1", true, false, true);
        // For the import case, a trigger refuses only the name "Сбоев Сбой". It is written in
        // PL/pgSQL or SQLite form depending on the kind of database the test runs on.
        if (failure == "import") {
            if (db.onServer())
                db.engine().executeScript(
                    "CREATE FUNCTION refuse_one() RETURNS trigger AS $$ BEGIN IF NEW.fio = 'Сбоев Сбой' THEN "
                    "RAISE EXCEPTION 'запись отклонена'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
                    "CREATE TRIGGER refuse_one BEFORE INSERT ON uch FOR EACH ROW EXECUTE FUNCTION refuse_one();");
            else
                db.engine().executeScript("CREATE TRIGGER refuse_one BEFORE INSERT ON uch WHEN NEW.fio = 'Сбоев Сбой' "
                                          "BEGIN SELECT RAISE(ABORT, 'запись отклонена'); END;");
        }
        // The module's own connection does the failing writes, so the checks below run on the same
        // connection that made them.
        TDataModule3 module(openProgramDatabase());
        Engine& own = module.engine();
        actAs(own, tutor);
        Dataset* students = module.ADOQuery3;
        QCOMPARE(visible(*students, "fio"), QStringList({"Андреев Андрей"}));
        // Counts students through whichever engine it is given, so the same question can be asked
        // on the program's connection and on the test's.
        const auto countOn = [](Engine& engine) {
            return engine.select("select count(*) from uch", {}).columns[0].text(0).toInt();
        };
        // ADOQuery18 takes the name as p1 and the year as p2. Every student added here gets 2011.
        const auto addStudent = [&](const QString& fio) { module.ADOQuery18->exec({{"p1", fio}, {"p2", 2011}}); };

        try {
            if (failure == "import") {
                // Three lines to import, the second of which the trigger refuses; the first would
                // be written before the refusal.
                const StudentImportPlan plan(
                    {{1, {"Борисов Борис", "2010"}}, {2, {"Сбоев Сбой", "2010"}}, {3, {"Ёлкина Алёна", "2011"}}},
                    StudentImportStore::directory(*students));
                // The plan counts all three lines as additions, so the refusal comes only from the
                // database, not from the plan.
                QCOMPARE(plan.addCount(), 3);
                StudentImportStore::store(module, tutor, plan);
            } else {
                Transaction transaction(own);
                addStudent("Борисов Борис");
                // A name of 256 characters breaks the check on fio after Борисов has already been
                // inserted in the same transaction.
                if (failure == "rule")
                    addStudent(QString(256, QChar(u'я')));
                else if (failure == "reference")
                    module.ADOQuery7->exec({{"p1", "Проект"},
                                            {"p2", own.lastInsertId() + 100},
                                            {"p3", "2026-09-01"},
                                            {"p4", tutor},
                                            {"p5", 1},
                                            {"p6", 1},
                                            {"p7", 1}});
                else
                    throw DbError(DbError::Kind::InputRefused, "передумал");
                // Reached only if nothing threw. Otherwise leaving the scope must end the
                // transaction without committing, which the checks after the catch confirm.
                transaction.commit();
            }
            // Every case is built to throw before this point, so reaching it fails the test.
            QFAIL("the failing write went through");
        } catch (const DbError&) {
        }
        QVERIFY(!Transaction::isOpenOn(own));
        // One student, Андреев, as before: Борисов's insert, made before the failure, must not be
        // seen even on its own connection.
        QCOMPARE(countOn(own), 1);
        // Whether or not requeryIfChanged reads again, the list must still show only Андреев.
        students->requeryIfChanged();
        QCOMPARE(visible(*students, "fio"), QStringList({"Андреев Андрей"}));
        students->requery();
        QCOMPARE(visible(*students, "fio"), QStringList({"Андреев Андрей"}));

        // The connection is free: the next transaction stores its row, for every client to see.
        {
            // A new transaction on the same connection must start and commit normally, showing
            // that the failed one left nothing open.
            Transaction transaction(own);
            addStudent("Васильев Василий");
            transaction.commit();
        }
        QCOMPARE(countOn(own), 2);
        // The committed row is counted through the test's separate connection as well, so it
        // reached the database and not only this connection's view.
        QCOMPARE(countOn(db.engine()), 2);
        students->requery();
        QCOMPARE(visible(*students, "fio"), QStringList({"Андреев Андрей", "Васильев Василий"}));
    }

    // A row the program has just inserted is read alone and added only when that insert is the one
    // change since the list was read; after any other write, its own or another client's, the list
    // is read whole. Either way it then shows what the database holds.
    void insertedRowIsReadAloneOnlyAfterTheOneOwnWrite_data() {
        // Each case writes, or fails to write, something between the read and the insert. alone
        // says whether the row can still be added by itself.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("alone");
        QTest::newRow("the insert alone") << "" << true;
        QTest::newRow("another write of this connection first") << "own" << false;
        QTest::newRow("another client's write first") << "other" << false;
        QTest::newRow("a failed transaction of this connection first") << "failed" << false;
        QTest::newRow("the insert in a transaction that also writes elsewhere") << "transaction" << true;
    }
    void insertedRowIsReadAloneOnlyAfterTheOneOwnWrite() {
        QFETCH(QString, before);
        QFETCH(bool, alone);
        TestDatabase db;
        db.addStudent("Борисов Борис", 2010);
        // A connection of its own, separate from db.engine(), so the "other" case writes as a
        // different client.
        std::unique_ptr<Engine> own = openProgramDatabase();
        const qint64 head = db.addUser("Руководитель", "r", false, false, true);
        actAs(*own, head);
        Dataset students(*own, "students", "select * from uch order by id");
        // The row select reads a single row by :key; addInsertedRow uses it to fetch just the new
        // row.
        students.setRowSelect("select * from uch where id=:key order by id");
        students.open();
        // Sorting by fio means the added Андреев must take its place ahead of Борисов, not simply
        // go last.
        students.setSort("fio");
        const auto insert = [&](const QString& fio) {
            own->execute("INSERT INTO uch (fio,god_r) VALUES (:p1,:p2)", {{"p1", fio}, {"p2", 2011}});
            return own->lastInsertId();
        };
        if (before == "own") {
            insert("Яковлев Яков");
        } else if (before == "other") {
            db.addStudent("Ёлкина Алёна");
        } else if (before == "failed") {
            // The second insert breaks the check and the transaction is undone. The test then
            // expects addInsertedRow to refuse, so even a rolled-back transaction counts as a
            // change since the read.
            try {
                Transaction transaction(*own);
                insert("Яковлев Яков");
                insert(QString(256, QChar(u'я')));
                transaction.commit();
            } catch (const DbError&) {
            }
        }
        qint64 key = 0;
        if (before == "transaction") {
            // As a service writes: the row and, say, its journal entry, one transaction.
            Transaction transaction(*own);
            // The row and its journal line are written in one transaction. Once committed, they
            // count as a single own write, so the row can still be added alone.
            key = insert("Андреев Андрей");
            Journal::append(
                *own, {Journal::userOf(*own, head), QStringLiteral("student.add"), QStringLiteral("uch"), key, {}});
            QVERIFY(!own->changeMark().isValid()); // nothing can be told in the middle of it
            transaction.commit();
        } else {
            key = insert("Андреев Андрей");
        }
        // Returns whether the row was read by itself and added; when it was not, the list is
        // unchanged and must be read whole.
        const bool added = students.addInsertedRow(key);
        QCOMPARE(added, alone);
        if (!added)
            students.requery();
        // In fio order Андреев comes before Борисов. Ёлкина (other client) goes after Борисов,
        // inserted at index 2, which on a two-name list is its end. Яковлев (own write) also ends
        // the list.
        QStringList expected{"Андреев Андрей", "Борисов Борис"};
        if (before == "own")
            expected << "Яковлев Яков";
        else if (before == "other")
            expected.insert(2, "Ёлкина Алёна");
        QCOMPARE(visible(students, "fio"), expected);
        // Both paths leave the first row current, here Андреев.
        QCOMPARE(students.currentRow(), 0);
        QVERIFY(students.isUnchangedSinceRead()); // the rows show the database as it stands
    }

    // 254 × ж followed by я gives exactly 255 characters. A different last letter makes any
    // cut-off at the end show in the comparison.
    void textsOf255CharactersReadBackWhole() {
        TestDatabase db;
        const QString text = QString(254, QChar(u'ж')) + QChar(u'я');
        db.addYear(text);
        db.addSubject(text);
        db.addDirection(text);
        const qint64 student = db.addStudent(text);
        const qint64 user = db.addUser(text, text, true);
        db.addProject(text, student, user);
        // One select for each table with a 255-character text column; each reads back its only
        // row's only column.
        for (const char* sql : {"select fio from spr", "select fio from uch", "select nam from proekt",
                                "select nam from disc", "select nam from napr", "select god from god"}) {
            Dataset dataset(db.engine(), "d", sql);
            dataset.open();
            QCOMPARE(dataset.valueAt(0, 0).toString(), text);
        }
        try {
            // One more character, 256 in all, must be refused by the Check constraint, not cut off
            // or stored.
            db.addStudent(text + "!");
            QFAIL("a name of 256 characters was stored");
        } catch (const DbError& error) {
            QCOMPARE(error.constraint(), DbError::Constraint::Check);
        }
    }

    // Yes/no columns are read through boolean(). The list in ADOQuery15 holds only the user added
    // with the third argument set to true.
    void flagsReadAsTrueAndFalse() {
        TestDatabase db;
        db.addUser("Тьютор", "1", true);
        db.addUser("Эксперт", "1", false, true);
        TDataModule3 module(openProgramDatabase());
        QCOMPARE(column(*module.ADOQuery15, "fio"), QStringList({"Тьютор"}));
        // locate() makes Эксперт current, so both flags are read from that user's row.
        module.ADOQuery1->locate("fio", "Эксперт");
        QVERIFY(module.ADOQuery1->boolean("pr_e"));
        QVERIFY(!module.ADOQuery1->boolean("pr_t"));
    }

    // A project refers to both the tutor and the student, so neither can be deleted. A project
    // whose student does not exist is refused as well.
    void referencedRowsCannotBeDeleted() {
        TestDatabase db;
        const qint64 tutor = db.addUser("Тьютор", "1", true, false, false, true); // and the administrator
        db.addYear("2026/2027");
        db.addSubject("Физика");
        db.addDirection("Инженерное");
        const qint64 student = db.addStudent("Ученик");
        db.addProject("Проект", student, tutor);
        TDataModule3 module(openProgramDatabase());
        actAs(module.engine(), tutor);
        // Runs the statement and returns the kind of error it threw. General stands for a
        // statement that succeeded.
        const auto kindOf = [](Statement* statement, const Params& params) {
            try {
                statement->exec(params);
            } catch (const DbError& error) {
                return error.kind();
            }
            return DbError::Kind::General; // stored: not what any case below expects
        };
        // The project holds this tutor and this student, so deleting either is refused as
        // Referenced.
        QCOMPARE(kindOf(module.ADOQuery19, {{"p1", tutor}}), DbError::Kind::Referenced);
        QCOMPARE(kindOf(module.ADOQuery20, {{"p1", student}}), DbError::Kind::Referenced);
        const Params project{{"p1", "Проект"},
                             {"p2", student + 100},
                             {"p3", "2026-09-01"}, // a student deleted meanwhile
                             {"p4", tutor},
                             {"p5", 1},
                             {"p6", 1},
                             {"p7", 1}};
        // p2 is student + 100, a student that does not exist, so the insert is refused as
        // MissingReference.
        QCOMPARE(kindOf(module.ADOQuery7, project), DbError::Kind::MissingReference);
        Params tooLong = project;
        tooLong["p1"] = QString(256, QChar(u'я'));
        // With a real student, only the 256-character name is wrong, so the refusal becomes
        // TooLong.
        tooLong["p2"] = student;
        QCOMPARE(kindOf(module.ADOQuery7, tooLong), DbError::Kind::TooLong);
        // A null p1 matches no row; the statement deletes nothing and returns 0 instead of
        // throwing.
        QCOMPARE(module.ADOQuery20->exec({{"p1", QVariant()}}), 0); // an empty list: nothing to delete
        // A parameter the statement names but the caller forgot is refused, never stored as null.
        QVERIFY_THROWS_EXCEPTION(DbError, module.ADOQuery18->exec({{"p1", "Ученик"}}));
        // Still one student: no refused delete and no incomplete insert changed the table.
        QCOMPARE(db.scalar("select count(*) from uch").toInt(), 1);
    }

    // A grid draws its cells as the theme's own drawing of an item does, pixel for pixel: each text
    // placed, elided and coloured alike, the selected row and the focus frame alike.
    void gridCellsLookAsTheThemeDrawsThem_data() {
        // Which row is current, and whether the grid has the keyboard focus, changes the selection
        // and focus drawing being compared.
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<bool>("focused");
        QTest::newRow("first row current") << 0 << false;
        QTest::newRow("another row current") << 2 << false;
        QTest::newRow("grid with the keyboard focus") << 1 << true;
    }
    void gridCellsLookAsTheThemeDrawsThem() {
        QFETCH(int, currentRow);
        QFETCH(bool, focused);
        TestDatabase db;
        // The names include a long one, one with an apostrophe, an empty one and one with digits.
        // Together with a 34-pixel column, this tests elision and alignment.
        for (const char* name : {"Ёлкина Анна", "Иванов-Петров Александр Александрович", "О'Нил", "", "Ян 10"})
            db.addStudent(QString::fromUtf8(name), 2008);
        Dataset students(db.engine(), "students", "select * from uch order by id");
        students.open();
        DataSource source("source", &students);
        QWidget window;
        DbGrid grid("grid", &window);
        grid.bind(&source, {{"fio", "ФИО ученика", 120},
                            {"god_r", "Год", 44, Qt::AlignHCenter},
                            {"id", "№", 30, Qt::AlignRight},
                            {"fio", "Узко", 34, Qt::AlignHCenter}});
        // Grid and window share a fixed size, so both grabs cover the same area.
        grid.setGeometry(0, 0, 300, 150);
        window.resize(300, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (focused) {
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
            grid.setFocus();
        }
        // processEvents() lets the move to the current row repaint before the grab.
        students.setCurrentRow(currentRow);
        QApplication::processEvents();
        const QImage drawn = grid.grab().toImage();

        // The grid is grabbed again with a plain QStyledItemDelegate in place of its own. Its own
        // delegate is then put back, so the grid ends as it began.
        QStyledItemDelegate theme;
        QAbstractItemDelegate* own = grid.itemDelegate();
        grid.setItemDelegate(&theme);
        QApplication::processEvents();
        const QImage expected = grid.grab().toImage();
        grid.setItemDelegate(own);
        // On a mismatch, both images are saved to OCENKI_SCREENSHOTS, or the temp directory if it
        // is unset, for comparison by eye.
        if (drawn != expected) {
            GuiDriver::screenshot(&grid, "grid_cells_drawn");
            expected.save(
                QDir(qEnvironmentVariable("OCENKI_SCREENSHOTS", QDir::tempPath())).filePath("grid_cells_theme.png"));
        }
        QVERIFY(drawn == expected);
    }

    // The combo box shows users by fio and keys them by id. Choosing in it moves the shared
    // dataset row, but moving that row by other means leaves the choice alone.
    void lookupFollowsChoicesNotOtherMoves() {
        TestDatabase db;
        db.addUser("Борисов", "1");
        const qint64 anna = db.addUser("Андреева", "1");
        db.addUser("Васильев", "1");
        TDataModule3 module(openProgramDatabase());
        DbLookupComboBox names("names", nullptr);
        // Binds to DataSource1 with id as the key and fio as the shown text; nothing is chosen at
        // first.
        names.bind(module.DataSource1, "id", "fio");
        QAbstractItemModelTester tester(names.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(names.keyValue().isNull());
        QCOMPARE(names.text(), QString());

        // With no choice, Down picks the first entry, Андреева.
        QTest::keyClick(&names, Qt::Key_Down); // nothing chosen: the first name
        QCOMPARE(names.text(), QStringLiteral("Андреева"));
        GuiDriver::typeText(&names, "вас");
        QCOMPARE(names.text(), QStringLiteral("Васильев"));
        QCOMPARE(module.ADOQuery1->text("fio"), QStringLiteral("Васильев")); // choosing moves the shared row

        // first() moves ADOQuery1 to another row; the combo box keeps showing Васильев.
        module.ADOQuery1->first(); // moved by other means: the choice stays
        QCOMPARE(names.text(), QStringLiteral("Васильев"));
        // A new sort reorders the entries. The choice is found again by its id, not by its old
        // position.
        module.ADOQuery1->setSort("id"); // a new order: the entry is found again by its key
        QCOMPARE(names.currentText(), QStringLiteral("Васильев"));

        // Choosing by key shows that user and moves the shared row to it as well.
        names.setKeyValue(anna);
        QCOMPARE(names.text(), QStringLiteral("Андреева"));
        QCOMPARE(module.ADOQuery1->text("fio"), QStringLiteral("Андреева"));
    }

    // Typed letters add to one prefix until a pause of prefixPauseMs; after the pause, a new
    // letter starts a new prefix.
    void typedPrefixStartsAfreshAfterAPause() {
        TestDatabase db;
        db.addUser("Борисов", "1");
        db.addUser("Андреева", "1");
        db.addUser("Аксёнов", "1");
        TDataModule3 module(openProgramDatabase());
        DbLookupComboBox names("names", nullptr);
        names.bind(module.DataSource1, "id", "fio");
        // "ан" matches Андреева, not Аксёнов, whose second letter is к.
        GuiDriver::typeText(&names, "ан");
        QCOMPARE(names.text(), QStringLiteral("Андреева"));
        // The prefix becomes "аны". No name starts with it, so Андреева stays chosen instead of
        // the choice being cleared.
        GuiDriver::typeText(&names, "ы"); // "аны" matches nothing: the choice stays
        QCOMPARE(names.text(), QStringLiteral("Андреева"));
        // Waiting 200 ms past the pause resets the prefix, so "б" alone finds Борисов instead of
        // extending "аны".
        QTest::qWait(DbLookupComboBox::prefixPauseMs + 200);
        GuiDriver::typeText(&names, "б");
        QCOMPARE(names.text(), QStringLiteral("Борисов"));
        // Up moves to the entry before Борисов, which is Андреева.
        QTest::keyClick(&names, Qt::Key_Up);
        QCOMPARE(names.text(), QStringLiteral("Андреева"));
    }
};

// Creates the application object and runs every test slot of DatasetTest.
QTEST_MAIN(DatasetTest)
#include "dataset_test.moc"
