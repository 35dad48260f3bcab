// The three parts of a dataset, each on its own: the snapshot and its change marks, the index (filter
// and sort over rows built in memory), the edit buffer writing to a real database.
#include "GuiTestCase.h"
#include "ObservedEngine.h"
#include "TestDatabase.h"
#include "data/DatasetEditBuffer.h"
#include "data/DatasetIndex.h"
#include "data/DatasetSnapshot.h"
#include "data/DbError.h"
#include "data/Transaction.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(DatasetFilter)

namespace {

// A result table from rows of cells: a null QVariant as null, ints, doubles and strings as such.
ResultTable tableOf(const QStringList& names, const QList<QVariantList>& rows) {
    ResultTable table;
    table.names = names;
    table.columns.resize(static_cast<size_t>(names.size()));
    for (const QVariantList& row : rows) {
        for (int c = 0; c < names.size(); ++c) {
            ColumnStore& column = table.columns[static_cast<size_t>(c)];
            const QVariant& cell = row[c];
            if (cell.isNull())
                column.appendNull();
            else if (cell.typeId() == QMetaType::Int)
                column.appendInteger(cell.toInt());
            else if (cell.typeId() == QMetaType::Double)
                column.appendReal(cell.toDouble());
            else
                column.appendText(cell.toString());
        }
        ++table.rowCount;
    }
    return table;
}

// An engine for the parts that never reach one: every call fails the test.
class NoEngine : public Engine {
public:
    Dialect dialect() const override { return Dialect::SQLite; }
    ResultTable select(const QString&, const Params&) override { return refuse<ResultTable>(); }
    int execute(const QString&, const Params&) override { return refuse<int>(); }
    void executeScript(const QString&) override { refuse<int>(); }
    qint64 lastInsertId() const override { return refuse<qint64>(); }
    void begin() override { refuse<int>(); }
    void commit() override { refuse<int>(); }
    void rollback() override { refuse<int>(); }
    void setBusyTimeout(int) override { refuse<int>(); }
    int busyTimeout() const override { return refuse<int>(); }
    ChangeMark changeMark() override { return refuse<ChangeMark>(); }
    int statementsKept() const override { return 0; }
    void interrupt() override {}

private:
    template <typename T> static T refuse() {
        throw DbError(DbError::Kind::General, QStringLiteral("the engine was used"));
    }
};

// A real connection that counts the transactions begun on it.
class CountingEngine : public ObservedEngine {
public:
    using ObservedEngine::ObservedEngine;
    void begin() override {
        ++begins;
        ObservedEngine::begin();
    }
    int begins = 0;
};

const ChangeMark readAt{"7", 3};

} // namespace

class DatasetSnapshotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Against the mark taken before the rows were read: unchanged only when nothing moved, one own
    // write only when this connection wrote exactly once and no other client committed.
    void marksTellWhatChangedSinceTheRead_data() {
        QTest::addColumn<QByteArray>("others");
        QTest::addColumn<qint64>("own");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<bool>("oneOwnWrite");
        QTest::newRow("nothing since") << QByteArray("7") << qint64(3) << true << false;
        QTest::newRow("one own write") << QByteArray("7") << qint64(4) << false << true;
        QTest::newRow("two own writes") << QByteArray("7") << qint64(5) << false << false;
        QTest::newRow("another client's commit") << QByteArray("8") << qint64(3) << false << false;
        QTest::newRow("another client's commit and one own write") << QByteArray("8") << qint64(4) << false << false;
        QTest::newRow("fewer own writes (another connection's count)")
            << QByteArray("7") << qint64(2) << false << false;
        QTest::newRow("the engine could not tell") << QByteArray() << qint64(4) << false << false;
        QTest::newRow("no count") << QByteArray("7") << qint64(-1) << false << false;
    }
    void marksTellWhatChangedSinceTheRead() {
        QFETCH(QByteArray, others);
        QFETCH(qint64, own);
        QFETCH(bool, unchanged);
        QFETCH(bool, oneOwnWrite);
        DatasetSnapshot snapshot("list");
        snapshot.install(tableOf({"id"}, {{1}}), readAt);
        const ChangeMark now{others, own};
        QCOMPARE(snapshot.isUnchangedAt(now), unchanged);
        QCOMPARE(snapshot.isOneOwnWriteAt(now), oneOwnWrite);
    }

    // Rows that do not answer the select as it now stands, or rows never read, tell nothing from
    // marks, not even from the mark of the read itself.
    void marksTellNothingWithoutRowsThatAnswerTheSelect_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("tells");
        QTest::newRow("read") << "read" << true;
        QTest::newRow("never read") << "never read" << false;
        QTest::newRow("parameters set after the read") << "new parameters" << false;
        QTest::newRow("read again after new parameters") << "read again" << true;
        QTest::newRow("read without a valid mark") << "no mark" << false;
        QTest::newRow("closed") << "closed" << false;
    }
    void marksTellNothingWithoutRowsThatAnswerTheSelect() {
        QFETCH(QString, state);
        QFETCH(bool, tells);
        DatasetSnapshot snapshot("list");
        if (state != "never read")
            snapshot.install(tableOf({"id"}, {{1}}), state == "no mark" ? ChangeMark{"7", -1} : readAt);
        if (state == "new parameters" || state == "read again")
            snapshot.noteParamsChanged();
        if (state == "read again")
            snapshot.install(tableOf({"id"}, {{1}}), readAt);
        if (state == "closed")
            snapshot.clear();
        QCOMPARE(snapshot.canTellChanges(), tells);
        QCOMPARE(snapshot.isUnchangedAt(readAt), tells);
        QCOMPARE(snapshot.isOneOwnWriteAt({readAt.others, readAt.own + 1}), tells);
    }

    // Rows read alone after the program's insert join the rows, typed as read, and the mark moves
    // to where the database stood after that insert.
    void appendedRowsJoinAndMoveTheMark() {
        DatasetSnapshot snapshot("list");
        snapshot.install(tableOf({"id", "fio", "ball"}, {{1, "Первый", 4.5}}), readAt);
        QVERIFY(!snapshot.hasColumnsOf(tableOf({"id", "name", "ball"}, {})));
        const ResultTable added = tableOf({"id", "fio", "ball"}, {{2, QVariant(), 3.25}, {3, "Третий", QVariant()}});
        QVERIFY(snapshot.hasColumnsOf(added));
        const ChangeMark afterInsert{"7", 4};
        snapshot.append(added, afterInsert);
        QCOMPARE(snapshot.rowCount(), 3);
        const ResultTable& table = snapshot.table();
        QCOMPARE(table.columns[0].value(2).toLongLong(), 3);
        QVERIFY(table.columns[1].isNull(1));
        QCOMPARE(table.columns[1].text(2), QStringLiteral("Третий"));
        QCOMPARE(table.columns[2].value(1).toDouble(), 3.25);
        QVERIFY(table.columns[2].isNull(2));
        QVERIFY(snapshot.isUnchangedAt(afterInsert));
        QVERIFY(!snapshot.isUnchangedAt(readAt));
        QVERIFY(snapshot.isOneOwnWriteAt({"7", 5}));
    }

    // Shared rows (work on another thread reads them) stay as they were whatever the snapshot does
    // next: a row appended, new rows installed, the snapshot cleared. Rows nobody shares take an
    // appended row in place.
    void sharedRowsStayAsTheyWere_data() {
        QTest::addColumn<QString>("next");
        QTest::newRow("a row appended") << "append";
        QTest::newRow("read anew") << "install";
        QTest::newRow("cleared") << "clear";
    }
    void sharedRowsStayAsTheyWere() {
        QFETCH(QString, next);
        DatasetSnapshot snapshot("list");
        snapshot.install(tableOf({"id", "fio"}, {{1, "Первый"}, {2, "Второй"}}), readAt);
        const std::shared_ptr<const ResultTable> shared = snapshot.shared();
        if (next == "append")
            snapshot.append(tableOf({"id", "fio"}, {{3, "Третий"}}), {"7", 4});
        else if (next == "install")
            snapshot.install(tableOf({"id", "fio"}, {{9, "Другой"}}), readAt);
        else
            snapshot.clear();
        QVERIFY(shared.get() != &snapshot.table());
        QCOMPARE(shared->rowCount, 2);
        QCOMPARE(shared->columns[0].size(), 2);
        QCOMPARE(shared->columns[1].text(1), QStringLiteral("Второй"));
        if (next == "append") {
            QCOMPARE(snapshot.rowCount(), 3);
            QCOMPARE(snapshot.table().columns[1].text(2), QStringLiteral("Третий"));
        }
    }
    void unsharedRowsTakeAnAppendedRowInPlace() {
        DatasetSnapshot snapshot("list");
        snapshot.install(tableOf({"id"}, {{1}}), readAt);
        const ResultTable* before = &snapshot.table();
        {
            const std::shared_ptr<const ResultTable> held = snapshot.shared(); // shared for a while
        }
        snapshot.append(tableOf({"id"}, {{2}}), {"7", 4});
        QCOMPARE(&snapshot.table(), before);
        QCOMPARE(snapshot.rowCount(), 2);
    }

    void unknownFieldIsNamed() {
        DatasetSnapshot snapshot("students");
        snapshot.install(tableOf({"id", "fio"}, {}), readAt);
        QCOMPARE(snapshot.columnIndex("fio"), 1);
        QCOMPARE(snapshot.columnIndex("god_r"), -1);
        try {
            snapshot.checkedColumn("god_r");
            QFAIL("an unknown field was found");
        } catch (const DbError& error) {
            QVERIFY2(error.engineText().contains("students") && error.engineText().contains("god_r"),
                     qPrintable(error.engineText()));
        }
    }
};

// Rows in the select's order: id, fio (text, one null, one text twice), god_r (integer, one null),
// ball (real, one null).
class DatasetIndexTest : public QObject {
    Q_OBJECT

    struct Parts {
        NoEngine engine;
        DatasetSnapshot snapshot{"students"};
        DatasetEditBuffer edits{engine, snapshot, "students"};
        DatasetIndex index{snapshot, edits};

        Parts() {
            snapshot.install(tableOf({"id", "fio", "god_r", "ball"}, {{1, "Яковлев", 2010, 4.5},
                                                                      {2, "ёлкин", 2011, QVariant()},
                                                                      {3, QVariant(), 2010, 3.0},
                                                                      {4, "Егоров", QVariant(), 4.5},
                                                                      {5, "Абрамов", 2011, 2.5},
                                                                      {6, "ёлкин", 2010, 5.0}}),
                             readAt);
            edits.setUpdateTable("uch", "id", {});
            index.forgetTexts();
            index.rebuild();
        }
        // The ids of the shown rows, in their order.
        QList<int> ids() const {
            QList<int> shown;
            for (int row = 0; row < index.count(); ++row)
                shown << edits.value(index.fetchedRow(row), 0).toInt();
            return shown;
        }
    };

private Q_SLOTS:
    void sortIsAscendingStableNullsFirst_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("the select's own order") << "" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("texts in the Russian order") << "fio" << QList<int>{3, 5, 4, 2, 6, 1};
        QTest::newRow("integers") << "god_r" << QList<int>{4, 1, 3, 6, 2, 5};
        QTest::newRow("reals") << "ball" << QList<int>{2, 5, 3, 1, 4, 6};
    }
    void sortIsAscendingStableNullsFirst() {
        QFETCH(QString, field);
        QFETCH(QList<int>, ids);
        Parts p;
        p.index.setSort("god_r"); // an earlier order leaves nothing behind
        p.index.rebuild();
        p.index.setSort(field);
        p.index.rebuild();
        QCOMPARE(p.ids(), ids);
    }

    void filterKeepsTheRowsOfEveryClause_data() {
        QTest::addColumn<DatasetFilter>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("a text, Ё as Е, any case") << DatasetFilter().contains("fio", "ЕЛ") << "" << QList<int>{2, 6};
        QTest::newRow("an integer") << DatasetFilter().equals("god_r", 2010) << "" << QList<int>{1, 3, 6};
        QTest::newRow("a real") << DatasetFilter().equals("ball", 4.5) << "" << QList<int>{1, 4};
        QTest::newRow("a number no row holds") << DatasetFilter().equals("god_r", 2010.5) << "" << QList<int>{};
        QTest::newRow("both clauses") << DatasetFilter().contains("fio", "ёл").equals("god_r", 2010) << ""
                                      << QList<int>{6};
        QTest::newRow("a text in any of two fields")
            << DatasetFilter().containsAny({"fio", "ball"}, "2.5") << "" << QList<int>{5};
        QTest::newRow("then sorted") << DatasetFilter().contains("fio", "ов") << "fio" << QList<int>{5, 4, 1};
        QTest::newRow("no clause") << DatasetFilter() << "" << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void filterKeepsTheRowsOfEveryClause() {
        QFETCH(DatasetFilter, filter);
        QFETCH(QString, sort);
        QFETCH(QList<int>, ids);
        Parts p;
        p.index.setFilter(filter);
        p.index.setSort(sort);
        p.index.rebuild();
        QCOMPARE(p.ids().size(), 6); // only while switched on
        p.index.setFiltered(true);
        p.index.rebuild();
        QCOMPARE(p.ids(), ids);
        p.index.setFiltered(false);
        p.index.rebuild();
        QCOMPARE(p.ids().size(), 6);
        QVERIFY_THROWS_EXCEPTION(DbError, p.index.checkFields(DatasetFilter().contains("nope", "x")));
    }

    // A row is sorted, filtered and found by the value it shows: its edit, not what was read.
    void editedRowsCountByTheirEdits() {
        Parts p;
        p.edits.set(4, 1, "Юрьев"); // Абрамов
        p.edits.set(4, 2, QVariant());
        p.index.setSort("fio");
        p.index.rebuild();
        QCOMPARE(p.ids(), (QList<int>{3, 4, 2, 6, 5, 1}));
        p.index.setSort("god_r");
        p.index.rebuild();
        QCOMPARE(p.ids(), (QList<int>{4, 5, 1, 3, 6, 2}));
        QCOMPARE(p.index.findRow("fio", "Юрьев"), 1);
        QCOMPARE(p.index.findRow("fio", "Абрамов"), -1);
        p.index.setFilter(DatasetFilter().contains("fio", "юр"));
        p.index.setFiltered(true);
        p.index.rebuild();
        QCOMPARE(p.ids(), QList<int>{5});
        p.edits.cancel();
        p.index.rebuild();
        QCOMPARE(p.ids(), QList<int>{});
    }

    // Rows added to the snapshot take their place among the shown ones, after those that sort equal,
    // and a later sort from scratch agrees (the texts' places are made anew for the new texts).
    void addedRowsTakeTheirPlace() {
        Parts p;
        p.index.setSort("fio");
        p.index.setFilter(DatasetFilter().equals("god_r", 2010));
        p.index.setFiltered(true);
        p.index.rebuild();
        QCOMPARE(p.ids(), (QList<int>{3, 6, 1}));
        const int first = p.snapshot.rowCount();
        p.snapshot.append(tableOf({"id", "fio", "god_r", "ball"},
                                  {{7, "ёлкин", 2010, 1.0}, {8, "Аав", 2010, 1.0}, {9, "Петров", 2011, 1.0}}),
                          {"7", 4});
        p.index.addRows(first);
        QCOMPARE(p.ids(), (QList<int>{3, 8, 6, 7, 1}));
        p.index.rebuild();
        QCOMPARE(p.ids(), (QList<int>{3, 8, 6, 7, 1}));
        QCOMPARE(p.index.visibleIndexOf(7), 1); // the row of id 8, by its place among the rows read
        QCOMPARE(p.index.visibleIndexOf(8), -1);
    }

    void findRowComparesAsTheColumnStores_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("an integer") << "god_r" << QVariant(2011) << 1;
        QTest::newRow("a number typed as text") << "god_r" << QVariant("2011") << 1;
        QTest::newRow("a real") << "ball" << QVariant(3) << 2;
        QTest::newRow("a text, exactly") << "fio" << QVariant("ёлкин") << 1;
        QTest::newRow("a text in other letters") << "fio" << QVariant("ЁЛКИН") << -1;
        QTest::newRow("null is in no row") << "fio" << QVariant() << -1;
    }
    void findRowComparesAsTheColumnStores() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, row);
        Parts p;
        QCOMPARE(p.index.findRow(field, value), row);
        QVERIFY_THROWS_EXCEPTION(DbError, p.index.findRow("nope", 1));
    }

    void clearedIndexShowsNothingAndForgetsTheView() {
        Parts p;
        p.index.setSort("fio");
        p.index.setFilter(DatasetFilter().equals("god_r", 2010));
        p.index.setFiltered(true);
        p.index.rebuild();
        p.index.clear();
        QCOMPARE(p.index.count(), 0);
        QVERIFY(p.index.sort().isEmpty());
        QVERIFY(p.index.filter().isEmpty());
        QVERIFY(!p.index.isFiltered());
    }
};

// The edit buffer over the users of a real database, written through the test's connection; what was
// stored is read back on that same connection, where a write not rolled back would show.
class DatasetEditBufferTest : public GuiTestCase {
    Q_OBJECT

    struct Users {
        TestDatabase db;
        qint64 first = db.addUser("Первый", "1");
        qint64 second = db.addUser("Второй", "1");
        DatasetSnapshot snapshot{"users"};
        DatasetEditBuffer edits{db.engine(), snapshot, "users"};

        Users() {
            snapshot.install(db.engine().select("select * from spr order by id", {}), db.engine().changeMark());
            edits.setUpdateTable("spr", "id", {{DbError::Constraint::Check, DbError::Kind::TooLong}});
        }
        int column(const QString& field) const { return snapshot.checkedColumn(field); }
        QString stored(qint64 id, const QString& field) {
            return db.scalar(QStringLiteral("select %1 from spr where id=:p").arg(field), {{"p", id}}).toString();
        }
    };

private Q_SLOTS:
    // A cell shows the pending value, else the written one, else the one read.
    void cellsShowPendingOverWrittenOverRead() {
        Users u;
        const int fio = u.column("fio");
        QVERIFY(u.edits.isEmpty());
        QVERIFY(u.edits.pendingKey().isNull());
        u.edits.set(0, fio, "Исправленный");
        QCOMPARE(u.edits.pendingKey().toLongLong(), u.first);
        QVERIFY(u.edits.isEdited(0) && !u.edits.isEdited(1));
        QCOMPARE(u.edits.text(0, fio), QStringLiteral("Исправленный"));
        QCOMPARE(u.stored(u.first, "fio"), QStringLiteral("Первый"));
        u.edits.post();
        QVERIFY(!u.edits.hasPending() && !u.edits.isEmpty() && u.edits.isEdited(0));
        QCOMPARE(u.stored(u.first, "fio"), QStringLiteral("Исправленный"));
        QCOMPARE(u.edits.text(0, fio), QStringLiteral("Исправленный")); // the snapshot still holds "Первый"
        u.edits.set(0, fio, QVariant());
        QVERIFY(u.edits.value(0, fio).isNull());
        QCOMPARE(u.edits.text(0, fio), QString());
        QCOMPARE(u.edits.cancel(), 0);
        QCOMPARE(u.edits.text(0, fio), QStringLiteral("Исправленный"));
        QCOMPARE(u.edits.text(1, fio), QStringLiteral("Второй"));
        QCOMPARE(u.edits.cancel(), -1);
        u.edits.clear();
        QVERIFY(u.edits.isEmpty());
        QCOMPARE(u.edits.text(0, fio), QStringLiteral("Первый"));
    }

    // The edit check and the write are one transaction: the check's own write (as a journal line
    // would be) stays only when the edit is written, whatever ends the transaction.
    void postWritesAllOrNothing_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("failure"); // a DbError::Kind, or -1
        QTest::addColumn<bool>("keepsEdit");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("checkWrites");
        QTest::newRow("written") << "Новое имя" << -1 << false << "Новое имя" << 1;
        QTest::newRow("refused by the check")
            << "Запретное" << int(DbError::Kind::InputRefused) << false << "Первый" << 0;
        QTest::newRow("too long for the column")
            << QString(256, QChar(u'я')) << int(DbError::Kind::TooLong) << true << "Первый" << 0;
        QTest::newRow("the row deleted meanwhile") << "gone" << int(DbError::Kind::RowGone) << false << "" << 1;
    }
    void postWritesAllOrNothing() {
        QFETCH(QString, edit);
        QFETCH(int, failure);
        QFETCH(bool, keepsEdit);
        QFETCH(QString, storedName);
        QFETCH(int, checkWrites);
        Users u;
        Engine& engine = u.db.engine();
        QVariant checkedKey;
        QHash<QString, QVariant> checkedChanges;
        u.edits.setEditCheck([&](const QVariant& key, const QHash<QString, QVariant>& changes) {
            checkedKey = key;
            checkedChanges = changes;
            engine.execute("INSERT INTO uch (fio,god_r) VALUES ('Проверка', 2010)", {});
            return changes.value("fio") == "Запретное" ? QStringLiteral("Так назвать нельзя.") : QString();
        });
        if (edit == "gone")
            engine.execute("DELETE FROM spr WHERE id=:p", {{"p", u.first}});
        u.edits.set(0, u.column("fio"), edit);
        u.edits.set(0, u.column("pr_t"), 1);
        int thrown = -1;
        try {
            u.edits.post();
        } catch (const DbError& error) {
            thrown = int(error.kind());
        }
        QCOMPARE(thrown, failure);
        QCOMPARE(checkedKey.toLongLong(), u.first);
        QCOMPARE(checkedChanges, (QHash<QString, QVariant>{{"fio", edit}, {"pr_t", 1}}));
        QVERIFY(!Transaction::isOpenOn(engine));
        QCOMPARE(u.edits.hasPending(), keepsEdit);
        QCOMPARE(u.stored(u.first, "fio"), storedName);
        QCOMPARE(u.db.scalar("select count(*) from spr where pr_t=1").toInt(), failure < 0 ? 1 : 0);
        QCOMPARE(u.db.scalar("select count(*) from uch").toInt(), checkWrites);
        QCOMPARE(u.edits.text(0, u.column("fio")), failure < 0 || keepsEdit ? edit : QStringLiteral("Первый"));
        QCOMPARE(u.stored(u.second, "fio"), QStringLiteral("Второй"));
    }

    // An edit posted while a transaction is open on the same connection (work a nested event loop
    // ran) is refused before anything reaches the engine and stays pending; the open transaction
    // goes on undisturbed, and what it wrote goes when it is not committed.
    void postInsideAnOpenTransactionIsRefused() {
        Users u;
        auto connection = u.db.connect();
        actAs(*connection, u.db.addUser("Администратор", "a", false, false, false, true));
        CountingEngine engine(std::move(connection));
        DatasetEditBuffer edits(engine, u.snapshot, "users");
        edits.setUpdateTable("spr", "id", {});
        edits.set(0, u.column("fio"), "Новое имя");
        {
            Transaction outer(engine);
            engine.execute("INSERT INTO uch (fio,god_r) VALUES ('Внутри', 2010)", {});
            QVERIFY_THROWS_EXCEPTION(DbError, edits.post());
            QCOMPARE(engine.begins, 1);
            QVERIFY(edits.hasPending());
            QVERIFY(Transaction::isOpenOn(engine));
        }
        QCOMPARE(engine.select("select count(*) from uch", {}).columns[0].text(0), QStringLiteral("0"));
        QCOMPARE(engine.select("select fio from spr where id=:p", {{"p", u.first}}).columns[0].text(0),
                 QStringLiteral("Первый"));
        edits.post();
        QCOMPARE(u.stored(u.first, "fio"), QStringLiteral("Новое имя"));
    }

    // Fields of the pending edit are dropped one by one; the edit ends with its last, and only the
    // fields left are written.
    void revertedFieldsAreNotWritten() {
        Users u;
        const int fio = u.column("fio"), position = u.column("dolg");
        u.edits.set(1, fio, "Второй исправленный");
        u.edits.set(1, position, "директор");
        QCOMPARE(u.edits.revert(position), 1);
        QCOMPARE(u.edits.revert(position), -1);
        QVERIFY(u.edits.hasPending());
        u.edits.post();
        QCOMPARE(u.stored(u.second, "fio"), QStringLiteral("Второй исправленный"));
        QCOMPARE(u.stored(u.second, "dolg"), QString());
        u.edits.set(0, position, "учитель");
        QCOMPARE(u.edits.revert(position), 0);
        QVERIFY(!u.edits.hasPending());
        u.edits.post(); // nothing to write
        QCOMPARE(u.stored(u.first, "dolg"), QString());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DatasetSnapshotTest snapshot;
    DatasetIndexTest index;
    DatasetEditBufferTest edits;
    int failed = QTest::qExec(&snapshot, argc, argv);
    failed += QTest::qExec(&index, argc, argv);
    failed += QTest::qExec(&edits, argc, argv);
    return failed == 0 ? 0 : 1;
}

#include "dataset_parts_test.moc"
