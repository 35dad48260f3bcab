// The engine's contracts: typed column storage, transactions, the busy path, and the schema
// against the criteria tables the program derives its statements from.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "data/ColumnStore.h"
#include "data/Criteria.h"
#include "data/DatabaseFile.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/RussianOrder.h"
#include "data/SchemaCatalog.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "widgets/ActionGuard.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <atomic>

Q_DECLARE_METATYPE(ColumnStore::Kind)

namespace {

// Appends the cells in order: a null QVariant as a null, integers, reals and strings as such, the
// strings in UTF-16 or, as the engines read them, in UTF-8.
ColumnStore columnOf(const QVariantList& cells, bool utf8 = false) {
    ColumnStore store;
    for (const QVariant& cell : cells) {
        if (cell.isNull())
            store.appendNull();
        else if (cell.typeId() == QMetaType::Int)
            store.appendInteger(cell.toInt());
        else if (cell.typeId() == QMetaType::Double)
            store.appendReal(cell.toDouble());
        else if (utf8)
            store.appendTextUtf8(cell.toString().toUtf8());
        else
            store.appendText(cell.toString());
    }
    return store;
}

} // namespace

class EngineTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // A column takes the type of its first value and widens when a later one needs it; values
    // appended before the change read back the same, nulls stay null.
    void columnStoreWidensItsType_data() {
        QTest::addColumn<QVariantList>("cells");
        QTest::addColumn<ColumnStore::Kind>("kind");
        QTest::addColumn<QStringList>("texts"); // "" for a null cell
        QTest::addColumn<QVariantList>("values");
        const QVariant null;
        QTest::newRow("empty") << QVariantList{} << ColumnStore::Kind::Empty << QStringList{} << QVariantList{};
        QTest::newRow("nulls only") << QVariantList{null, null} << ColumnStore::Kind::Empty << QStringList{"", ""}
                                    << QVariantList{null, null};
        QTest::newRow("integers") << QVariantList{1, null, 3} << ColumnStore::Kind::Integer << QStringList{"1", "", "3"}
                                  << QVariantList{1LL, null, 3LL};
        QTest::newRow("null, then integer")
            << QVariantList{null, 5} << ColumnStore::Kind::Integer << QStringList{"", "5"} << QVariantList{null, 5LL};
        QTest::newRow("integer, then real") << QVariantList{1, null, 2.5} << ColumnStore::Kind::Real
                                            << QStringList{"1", "", "2.5"} << QVariantList{1.0, null, 2.5};
        QTest::newRow("real, then integer")
            << QVariantList{1.5, 2} << ColumnStore::Kind::Real << QStringList{"1.5", "2"} << QVariantList{1.5, 2.0};
        QTest::newRow("integer, then text") << QVariantList{7, null, "а"} << ColumnStore::Kind::Text
                                            << QStringList{"7", "", "а"} << QVariantList{"7", null, "а"};
        QTest::newRow("real, then text") << QVariantList{0.1, "x"} << ColumnStore::Kind::Text
                                         << QStringList{"0.10000000000000001", "x"}
                                         << QVariantList{"0.10000000000000001", "x"};
        QTest::newRow("text, then numbers")
            << QVariantList{"Ё", 3, 2.5, null, ""} << ColumnStore::Kind::Text << QStringList{"Ё", "3", "2.5", "", ""}
            << QVariantList{"Ё", "3", "2.5", null, ""};
    }
    void columnStoreWidensItsType() {
        QFETCH(QVariantList, cells);
        QFETCH(ColumnStore::Kind, kind);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        for (const bool utf8 : {false, true}) {
            const ColumnStore store = columnOf(cells, utf8);
            QCOMPARE(store.kind(), kind);
            QCOMPARE(store.size(), cells.size());
            QStringList readTexts;
            QVariantList readValues;
            for (int row = 0; row < store.size(); ++row) {
                QCOMPARE(store.isNull(row), cells[row].isNull());
                readTexts << store.text(row);
                readValues << store.value(row);
            }
            QCOMPARE(readTexts, texts);
            QCOMPARE(readValues, values);
        }
    }

    // A text column keeps each distinct text once, however it was appended, and every row reads its
    // own; integers read back whole whatever width they need.
    void columnStoreKeepsEachTextOnce() {
        const QStringList names{"Ёлкина Анна", "Иванов", "", "Иванов Иван", "Ёлкина Анна"};
        ColumnStore texts;
        for (int row = 0; row < 3000; ++row) {
            const QString& name = names[row % names.size()];
            if (row % 2)
                texts.appendTextUtf8(name.toUtf8());
            else
                texts.appendText(name);
        }
        texts.shrinkToFit();
        texts.appendText(QStringLiteral("Новый"));
        QCOMPARE(texts.distinctCount(), 5);
        for (int row = 0; row < 3000; ++row)
            QCOMPARE(texts.text(row), names[row % names.size()]);
        QCOMPARE(texts.text(3000), QStringLiteral("Новый"));

        const QList<qint64> numbers{0, -1, 127, 128, -32769, 2147483648LL, -9007199254740993LL};
        ColumnStore integers;
        for (const qint64 n : numbers)
            integers.appendInteger(n);
        for (int row = 0; row < numbers.size(); ++row)
            QCOMPARE(integers.integer(row), numbers[row]);
    }

    void schemaHoldsExactlyTheCriteriaColumns() {
        TestDatabase db;
        QStringList columns;
        static const QRegularExpression proektColumn("^column proekt\\.(\\w+) ");
        for (const QString& line : SchemaCatalog::describe(db.engine()))
            if (const QRegularExpressionMatch m = proektColumn.match(line); m.hasMatch())
                columns << m.captured(1);
        QCOMPARE(columns, Criteria::proektColumns());
        QCOMPARE(Criteria::tutorColumns().size(), 27);
        QCOMPARE(Criteria::expertColumns(2).size(), 10);
    }

    // Both engines order names the same way, and a title click sorts them as the database does:
    // case ignored, Ё with Е (equal names by their exact text), Cyrillic before Latin, spaces and
    // punctuation before digits, digits before letters, a digit at a time.
    void russianOrderIsTheSameEverywhere() {
        const QStringList expected{"Абрамов", "Ан Ли",  "Ан_Ли",       "Ан-Ли",         "Ан1",     "Анли",   "Егоров",
                                   "Ёж",      "Еж",     "Ёлкин",       "Елкин",         "елкин",   "ёлкин",  "ИВАНОВ",
                                   "Иванов",  "иванов", "Иванов Иван", "Иванов-Петров", "Иванова", "Йогурт", "Каменев",
                                   "О'Нил",   "Ольга",  "Эдуард",      "Юрий",          "Ян 10",   "Ян 2",   "abramov",
                                   "Angel",   "Ángel",  "Zorin"};
        QStringList shuffled = expected;
        std::reverse(shuffled.begin(), shuffled.end());
        std::rotate(shuffled.begin(), shuffled.begin() + 11, shuffled.end());
        TestDatabase db;
        for (const QString& name : shuffled)
            db.addStudent(name);

        QStringList byEngine;
        const ResultTable rows = db.engine().select("select fio from uch order by fio COLLATE RU", {});
        for (int row = 0; row < rows.rowCount; ++row)
            byEngine << rows.columns[0].text(row);
        QCOMPARE(byEngine, expected);

        QStringList byRule = shuffled;
        std::stable_sort(byRule.begin(), byRule.end(),
                         [](const QString& a, const QString& b) { return RussianOrder::compare(a, b) < 0; });
        QCOMPARE(byRule, expected);

        Dataset students(db.engine(), "students", "select * from uch order by id");
        students.open();
        students.setSort("fio");
        QStringList byTitleClick;
        for (int row = 0; row < students.recordCount(); ++row)
            byTitleClick << students.textAt(row, students.columnIndex("fio"));
        QCOMPARE(byTitleClick, expected);
    }

    // The schema on either engine is the one schema.sql describes, column by column: types, keys,
    // NOT NULL, defaults, references, indexes, the number of checks of each table.
    void schemaAgreesWithTheFileColumnByColumn() {
        TestDatabase db;
        const QStringList found = SchemaCatalog::describe(db.engine());
        QCOMPARE(found, SchemaCatalog::expected());
        QVERIFY(found.contains("column proekt.id integer key generated"));
        QVERIFY(found.contains("column proekt.oc_e2 integer not null default 0"));
        QVERIFY(found.contains("reference proekt.id_e2 -> spr.id"));
        QVERIFY(found.contains("index proekt_id_t on proekt(id_t,oc_t)"));
        QVERIFY(found.contains("column nastr.name text key"));
    }

    // And every rule of it holds: each text of 255 characters is stored and read back whole, one of
    // 256 is refused, as are a mark out of 0-2, a flag left null and a reference to no row.
    void everyRuleOfTheSchemaHolds() {
        TestDatabase db(TestDatabase::Content::Reference);
        db.addProject("Тема", db.addStudent("Ученик"), 1);
        db.engine().execute("INSERT INTO nastr (name, value) VALUES ('developer.name', 'Школа')", {});
        const QString schema = DatabaseFile::schemaSql();
        struct Rule {
            QString table, column;
            QVariant refused;
            DbError::Constraint broken;
        };
        QList<Rule> rules;
        static const QRegularExpression table("CREATE TABLE (\\w+) \\((.*?)\\n\\);",
                                              QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression limited("(\\w+) TEXT CONSTRAINT \\w+ CHECK \\(length\\(\\1\\) <= 255\\)");
        static const QRegularExpression flag("(\\w+) INTEGER NOT NULL DEFAULT 0");
        static const QRegularExpression reference("(\\w+) INTEGER REFERENCES (\\w+)\\(id\\)");
        for (auto t = table.globalMatch(schema); t.hasNext();) {
            const QRegularExpressionMatch m = t.next();
            for (auto c = limited.globalMatch(m.captured(2)); c.hasNext();) {
                const QString column = c.next().captured(1);
                const QString longest(255, QChar(u'ё'));
                db.engine().execute(QStringLiteral("UPDATE %1 SET %2=:v").arg(m.captured(1), column), {{"v", longest}});
                QCOMPARE(db.scalar(QStringLiteral("SELECT %2 FROM %1").arg(m.captured(1), column)).toString(), longest);
                rules.append({m.captured(1), column, QString(256, QChar(u'ё')), DbError::Constraint::Check});
            }
            for (auto c = flag.globalMatch(m.captured(2)); c.hasNext();)
                rules.append({m.captured(1), c.next().captured(1), QVariant(), DbError::Constraint::NotNull});
            for (auto c = reference.globalMatch(m.captured(2)); c.hasNext();)
                rules.append({m.captured(1), c.next().captured(1), 999999, DbError::Constraint::ForeignKey});
        }
        for (const QString& column : Criteria::tutorColumns() + Criteria::expertColumns(1) + Criteria::expertColumns(2))
            rules.append({"proekt", column, 3, DbError::Constraint::Check});
        QCOMPARE(rules.size(), 9 + 7 + 7 + 47); // texts, flags, references, marks
        for (const Rule& rule : rules) {
            try {
                db.engine().execute(QStringLiteral("UPDATE %1 SET %2=:v").arg(rule.table, rule.column),
                                    {{"v", rule.refused}});
                QFAIL(
                    qPrintable(QStringLiteral("%1.%2 took %3").arg(rule.table, rule.column, rule.refused.toString())));
            } catch (const DbError& error) {
                QVERIFY2(error.constraint() == rule.broken, qPrintable(rule.table + "." + rule.column));
            }
        }
    }

    // Every mark the assessment statements write goes to the column its criterion names.
    void assessmentStatementsFollowTheCriteria() {
        TestDatabase db(TestDatabase::Content::Reference);
        const qint64 tutor = db.addUser("Тьютор", "t", true);
        const qint64 expert = db.addUser("Эксперт", "e", false, true);
        const qint64 project = db.addProject("Тема", db.addStudent("Ученик"), tutor);
        TDataModule3 module(openProgramDatabase());
        const QList<Criterion> tutorCriteria = Criteria::flatten(Criteria::tutor());
        Params marks{{"pp", project}};
        for (qsizetype n = 0; n < tutorCriteria.size(); ++n)
            marks.insert(tutorCriteria[n].param, n % 3);
        actAs(module.engine(), tutor);
        QCOMPARE(module.ADOQuery10->exec(marks), 1);
        for (qsizetype n = 0; n < tutorCriteria.size(); ++n)
            QCOMPARE(db.scalar("select " + tutorCriteria[n].column + " from proekt").toInt(), n % 3);

        const QList<Criterion> expertCriteria = Criteria::flatten(Criteria::expert());
        Params expertMarks{{"pp", project}, {"p11", expert}};
        for (qsizetype n = 0; n < expertCriteria.size(); ++n)
            expertMarks.insert(expertCriteria[n].param, (n + 1) % 3);
        actAs(module.engine(), expert);
        QCOMPARE(module.ADOQuery12->exec(expertMarks), 1);
        for (qsizetype n = 0; n < expertCriteria.size(); ++n)
            QCOMPARE(db.scalar("select " + expertCriteria[n].column + " from proekt").toInt(), (n + 1) % 3);

        marks.remove(tutorCriteria.last().param); // a misspelt or forgotten mark is refused
        QVERIFY_THROWS_EXCEPTION(DbError, module.ADOQuery10->exec(marks));
    }

    // A write that went through is never reported as failed: when another copy holds the file at
    // the moment of the re-read, the user is told the write is stored, and the list is read again
    // by itself once the file is free.
    void listIsReReadWhenTheFileIsFree() {
        TestDatabase db;
        TDataModule3 module(openProgramDatabase());
        actAs(module.engine(), db.addUser("Руководитель", "r", false, false, true));
        module.engine().setBusyTimeout(50);
        QCOMPARE(module.ADOQuery18->exec({{"p1", "Ученик"}, {"p2", 2010}}), 1);
        // Another copy, just after the write, holds what the re-read needs.
        const bool server = db.engine().dialect() == Engine::Dialect::PostgreSQL;
        db.engine().executeScript(server ? "BEGIN; LOCK TABLE uch IN ACCESS EXCLUSIVE MODE;" : "BEGIN EXCLUSIVE;");
        QVERIFY(!refreshAfterWrite(nullptr, module, module.ADOQuery3, QStringLiteral("Ученик добавлен.")));
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
        QCOMPARE(shown[0].text, QStringLiteral("Ученик добавлен. Список обновится, когда база освободится."));
        QCOMPARE(module.ADOQuery3->recordCount(), 0);
        QTest::qWait(700); // a retry while the file is still held changes nothing and waits for nothing
        QCOMPARE(module.ADOQuery3->recordCount(), 0);
        db.engine().executeScript("COMMIT;");
        QTRY_COMPARE(module.ADOQuery3->recordCount(), 1);
        QVERIFY(!module.hasPendingRefreshes());
        QCOMPARE(db.scalar("select count(*) from uch").toInt(), 1);
    }

    // A file of the first schema version still opens; the upgrade brings it to the current one.
    void firstVersionFileOpensAndUpgrades() {
        TestDatabase db;
        db.setSchemaVersion(1);
        db.addStudent("Ученик");
        QCOMPARE(DatabaseFile::versionOf(*openProgramDatabase()), 1); // the program opens it
        auto engine = openDatabase(db.location());                    // the admin tool upgrades it, as the owner
        QCOMPARE(DatabaseFile::versionOf(*engine), 1);
        QCOMPARE(DatabaseFile::upgrade(*engine), 1);
        QCOMPARE(DatabaseFile::versionOf(*engine), DatabaseFile::schemaVersion);
        QCOMPARE(db.scalar("select count(*) from nastr").toInt(), 0);
        QCOMPARE(db.scalar("select fio from uch").toString(), QStringLiteral("Ученик"));
        QCOMPARE(DatabaseFile::upgrade(*engine), DatabaseFile::schemaVersion); // nothing left to do
        db.runSchemaScript("PRAGMA user_version = 99;");
        QVERIFY_THROWS_EXCEPTION(DbError, openProgramDatabase());
    }

    // A connection's change mark moves when another client commits a change to this database, and
    // only then: neither reads, nor writes elsewhere (on a server, other sessions' transactions move
    // its snapshot all the time), nor a change rolled back move it; its own writes count apart.
    void changeMarkMovesOnlyWithAnotherClientsChange_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("moves");
        QTest::newRow("a read") << "BEGIN; SELECT count(*) FROM uch; COMMIT;" << false;
        QTest::newRow("a write elsewhere")
            << "CREATE TEMP TABLE scratch (a integer); INSERT INTO scratch VALUES (1);" << false;
        QTest::newRow("a change rolled back")
            << "BEGIN; INSERT INTO uch (fio) VALUES ('Отменённый'); ROLLBACK;" << false;
        QTest::newRow("a change") << "INSERT INTO uch (fio) VALUES ('Новый');" << true;
        QTest::newRow("a change of a reference") << "UPDATE god SET god = god;" << true;
    }
    void changeMarkMovesOnlyWithAnotherClientsChange() {
        QFETCH(QString, script);
        QFETCH(bool, moves);
        TestDatabase db(TestDatabase::Content::Reference);
        auto own = openProgramDatabase();
        actAs(*own, db.addUser("Руководитель", "r", false, false, true));
        auto other = openDatabase(db.location()); // the admin tool's: it alone writes the references
        const ChangeMark before = own->changeMark();
        QVERIFY(before.isValid());
        other->executeScript(script);
        const ChangeMark after = own->changeMark();
        QCOMPARE(after != before, moves);
        own->execute("INSERT INTO uch (fio) VALUES ('Свой')", {});
        const ChangeMark afterOwn = own->changeMark();
        QCOMPARE(afterOwn.others, after.others);
        QCOMPARE(afterOwn.own, after.own + 1);
    }

    // Statements used once (a long list's pages name their keys) do not pile up on the connection:
    // it keeps a bounded number, and one kept before still runs, and runs again, after the bound
    // is passed.
    void statementsKeptAreBounded() {
        TestDatabase db;
        db.addStudent("Первый");
        Engine& engine = db.engine();
        const QString kept = QStringLiteral("SELECT fio FROM uch WHERE id > :least");
        QCOMPARE(engine.select(kept, {{"least", 0}}).rowCount, 1);
        for (int key = 0; key < 3 * Engine::keptStatements; ++key) {
            const ResultTable once = engine.select(QStringLiteral("SELECT id FROM uch WHERE id IN (%1)").arg(key), {});
            QVERIFY(once.rowCount <= 1);
            QVERIFY(engine.statementsKept() <= Engine::keptStatements);
            if (key % Engine::keptStatements == 7)
                QCOMPARE(engine.select(kept, {{"least", 0}}).rowCount, 1);
        }
        QVERIFY(engine.statementsKept() > 0);
        QCOMPARE(engine.select(kept, {{"least", 0}}).columns[0].text(0), QStringLiteral("Первый"));
    }

    void transactionRollsBackUnlessCommitted() {
        TestDatabase db;
        auto other = openProgramDatabase();
        actAs(*other, db.addUser("Руководитель", "r", false, false, true));
        other->setBusyTimeout(0);
        try {
            Transaction transaction(db.engine());
            db.addStudent("Первый");
            throw std::runtime_error("a failure half-way");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(db.scalar("select count(*) from uch").toInt(), 0);
        // Nothing keeps the file locked: another client writes at once.
        other->execute("INSERT INTO uch (fio,god_r) VALUES ('Второй', 2010)", {});
        {
            Transaction transaction(db.engine());
            db.addStudent("Третий");
            transaction.commit();
        }
        QCOMPARE(db.scalar("select count(*) from uch").toInt(), 2);
    }

    // A transaction begun inside another on the same connection is refused before it reaches the
    // engine (a server would let its commit end the outer one half-way); the outer one goes on and
    // decides alone. Read back on the writing connection itself, where a write never rolled back
    // would still show.
    void transactionsDoNotNest() {
        TestDatabase db;
        {
            Transaction outer(db.engine());
            db.addStudent("Первый");
            QVERIFY_THROWS_EXCEPTION(DbError, Transaction(db.engine()));
            QVERIFY(Transaction::isOpenOn(db.engine()));
            db.addStudent("Второй");
        } // rolled back
        QVERIFY(!Transaction::isOpenOn(db.engine()));
        QCOMPARE(db.engine().select("select count(*) from uch", {}).columns[0].text(0), QStringLiteral("0"));
        {
            Transaction again(db.engine());
            db.addStudent("Третий");
            again.commit();
        }
        QCOMPARE(db.engine().select("select count(*) from uch", {}).columns[0].text(0), QStringLiteral("1"));
    }

    // A client that holds the file makes a write wait for the busy timeout, then fail with the
    // program's sentence; once the file is free the same write goes through.
    // A statement that runs on one thread is stopped from another: it fails, and the connection
    // serves the next statement (how the start-up's background read ends when the program does).
    void statementIsInterruptedFromAnotherThread() {
        TestDatabase db;
        std::unique_ptr<Engine> engine = db.connect();
        const QString endless = db.onServer() ? "SELECT pg_sleep(600) AS x"
                                              : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                                                "WHERE x < 4000000000) SELECT count(*) AS x FROM c";
        std::atomic<int> outcome = 0; // 1: it failed, 2: it ended by itself
        QThread* worker = QThread::create([&] {
            try {
                engine->select(endless, {});
                outcome = 2;
            } catch (const DbError&) {
                outcome = 1;
            }
        });
        worker->start();
        // The statement may not have begun at the first call: asked again until it has stopped.
        while (!worker->wait(50))
            engine->interrupt();
        delete worker;
        QCOMPARE(outcome.load(), 1);
        QCOMPARE(engine->select("SELECT 1 AS x", {}).columns[0].integer(0), 1);
    }

    void busyFileIsReportedAfterTheTimeout() {
        TestDatabase db;
        TDataModule3 module(openProgramDatabase());
        actAs(module.engine(), db.addUser("Руководитель", "r", false, false, true));
        module.engine().setBusyTimeout(100);
        QList<bool> waits;
        module.engine().setWaitObserver([&](bool waiting) { waits << waiting; });
        db.holdWriteLock("uch");
        db.addStudent("Держит файл");
        QElapsedTimer waited;
        waited.start();
        const bool stored = guarded(nullptr, [&] { module.ADOQuery18->exec({{"p1", "Ученик"}, {"p2", 2010}}); });
        QVERIFY(!stored);
        QVERIFY2(waited.elapsed() < 3000, "the write waited for the default timeout, not the one set");
        QCOMPARE(waits, QList<bool>({true, false})); // the wait was shown, and its end
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("База данных занята другой копией программы")));
        db.engine().rollback();
        QCOMPARE(module.ADOQuery18->exec({{"p1", "Ученик"}, {"p2", 2010}}), 1);
    }
};

QTEST_MAIN(EngineTest)
#include "engine_test.moc"
