// The journal of changes: every write of the services, of the users card and of the settings leaves
// one entry in its own transaction (who, what, which record, each field's old and new value), the
// entries chained by their hashes; the database refuses to change or delete an entry, and the check
// names the first entry that was changed or removed behind its back.
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/Clock.h"
#include "data/Criteria.h"
#include "data/DatabaseCreator.h"
#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/DivergenceRule.h"
#include "data/Journal.h"
#include "data/OrganisationContacts.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "services/Assessments.h"
#include "services/Registration.h"
#include "services/Students.h"
#include "services/UserAccounts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <thread>

namespace {

Params marks(const QList<CriteriaGroup>& groups, int mark) {
    Params params;
    for (const Criterion& criterion : Criteria::flatten(groups))
        params.insert(criterion.param, mark);
    return params;
}

// A user of every role acting, another tutor, two other experts, a student without projects and
// one with them, and a project ready for each assessment.
struct Fixture {
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 otherTutor = db.addUser("Другой Тьютор", "t", true);
    qint64 expertA = db.addUser("Эксперт Первый", "a", false, true);
    qint64 expertB = db.addUser("Эксперт Второй", "b", false, true);
    qint64 user = db.addUser("Действующий Пользователь", "u", true, true, true, true);
    qint64 student = db.addStudent("Ученик Без Проектов", 2010);
    qint64 pupil = db.addStudent("Ученик С Проектами");
    qint64 ownProject = db.addProject("Свой проект", pupil, user);
    qint64 assessedProject = db.addProject("Оценённый тьютором", pupil, otherTutor);
    qint64 divergentProject = db.addProject("С расхождением", pupil, otherTutor);
    std::unique_ptr<TDataModule3> module;
    Session session;

    Fixture() {
        db.setTutorMarks(assessedProject, QList<int>(27, 1));
        db.setTutorMarks(divergentProject, QList<int>(27, 1));
        db.setExpertMarks(divergentProject, 1, expertA, QList<int>(10, 2));
        db.setExpertMarks(divergentProject, 2, expertB, QList<int>(10, 0));
        module = std::make_unique<TDataModule3>(db.connect(), TDataModule3::Opening::Later);
        session.id_t = static_cast<qint32>(user);
        session.f = true;
        actAs(module->engine(), user);
    }

    Engine& engine() { return module->engine(); }
    int entries() { return db.scalar("select count(*) from journal").toInt(); }
    // A write of the admin tool's code in a transaction of its own, as the tool makes it.
    void inTransaction(const std::function<void(Engine&)>& write) {
        Transaction transaction(engine());
        write(engine());
        transaction.commit();
    }
};

// The last entry as stored, each column by name.
QVariantHash lastEntry(Engine& engine) {
    const ResultTable row = engine.select(
        "select id, moment, user_id, user_name, host, action, record_table, record_id, changes, hash from journal "
        "order by id desc limit 1",
        {});
    QVariantHash entry;
    for (qsizetype column = 0; column < row.names.size(); ++column)
        entry.insert(row.names[column], row.rowCount ? row.columns[static_cast<size_t>(column)].value(0) : QVariant());
    return entry;
}

// A change as "field: old → new", with "-" for null.
QStringList changesOf(const QString& stored) {
    QStringList lines;
    const auto text = [](const QJsonValue& value) { return value.isNull() ? QStringLiteral("-") : value.toString(); };
    for (const QJsonValue& change : QJsonDocument::fromJson(stored.toUtf8()).array()) {
        const QJsonObject object = change.toObject();
        lines
            << QStringLiteral("%1: %2 → %3").arg(object["field"].toString(), text(object["old"]), text(object["new"]));
    }
    return lines;
}

// One kind of write and the entry it must leave.
struct Write {
    const char* name;
    QString action;
    QString table;
    bool byTool;                           // the admin tool's code: no user id
    std::function<QVariant(Fixture&)> run; // returns the record's id (null: none)
    QStringList firstChanges;              // the first changes, as changesOf gives them
    int changeCount;
};

const QList<Write>& writes() {
    static const QList<Write> table{
        {"регистрация проекта",
         "registration",
         "proekt",
         false,
         [](Fixture& f) {
             return Registration::registerProject(*f.module, f.user, {"Новая тема", f.student, 1, 2, 3}).key;
         },
         {"nam: - → Новая тема", QStringLiteral("id_uch: - → %1"), "dat: - → 2026-09-01"},
         7},
        {"оценка тьютора",
         "tutor",
         "proekt",
         false,
         [](Fixture& f) {
             Assessments::storeTutorMarks(*f.module, f.user, f.ownProject, marks(Criteria::tutor(), 2));
             return QVariant(f.ownProject);
         },
         {"oc_t: 0 → 1", "i1_1: - → 2"},
         28},
        {"оценка эксперта",
         "expert",
         "proekt",
         false,
         [](Fixture& f) {
             Assessments::storeExpertMarks(*f.module, f.user, f.assessedProject, marks(Criteria::expert(), 1));
             return QVariant(f.assessedProject);
         },
         {"oc_e1: 0 → 1", QStringLiteral("id_e1: - → %2"), "p1_1: - → 1"},
         12},
        {"третья экспертиза",
         "third",
         "proekt",
         false,
         [](Fixture& f) {
             Assessments::storeThirdExpertMarks(*f.module, f.user, f.divergentProject, marks(Criteria::expert(), 0));
             return QVariant(f.divergentProject);
         },
         {"oc_e3: 0 → 1", QStringLiteral("id_e3: - → %2"), "p3_1: - → 0"},
         12},
        {"добавление ученика",
         "student.add",
         "uch",
         false,
         [](Fixture& f) { return Students::add(*f.module, f.user, "Новый Ученик", 2011).key; },
         {"fio: - → Новый Ученик", "god_r: - → 2011"},
         2},
        {"удаление ученика",
         "student.delete",
         "uch",
         false,
         [](Fixture& f) {
             Students::remove(*f.module, f.user, f.student);
             return QVariant(f.student);
         },
         {"fio: Ученик Без Проектов → -", "god_r: 2010 → -"},
         2},
        {"загрузка учеников",
         "student.import",
         "uch",
         false,
         [](Fixture& f) {
             Students::addAll(*f.module, f.user, {{"Загружен Первый", 2010}, {"Загружен Второй", 2011}});
             return QVariant();
         },
         {"fio: - → Загружен Первый", "fio: - → Загружен Второй"},
         2},
        {"добавление пользователя",
         "user.add",
         "spr",
         false,
         [](Fixture& f) {
             qint64 id = 0;
             f.inTransaction([&](Engine& e) {
                 id = UserAccounts::add(e, {"Новый Пользователь", "secret", "Учитель", {false, true, false, false}},
                                        Journal::userOf(e, f.user));
             });
             return QVariant(id);
         },
         {"fio: - → Новый Пользователь", "pass: - → пароль изменён", "pr_t: - → 0", "pr_e: - → 1", "pr_d: - → 0",
          "dolg: - → Учитель", "pr_a: - → 0"},
         7},
        {"смена пароля",
         "user.change",
         "spr",
         false,
         [](Fixture& f) {
             f.inTransaction(
                 [&](Engine& e) { UserAccounts::setPassword(e, f.expertA, "новый", Journal::userOf(e, f.user)); });
             return QVariant(f.expertA);
         },
         {"pass: - → пароль изменён"},
         1},
        {"изменение в карточке пользователя",
         "user.change",
         "spr",
         false,
         [](Fixture& f) {
             Dataset& users = *f.module->ADOQuery1;
             UserAccounts::guardCard(users, f.engine(), f.session);
             users.open();
             users.locate("id", f.expertA);
             users.setFieldValue("dolg", "Методист");
             users.setFieldValue("pr_t", 1);
             users.setFieldValue("fio", "Эксперт Первый"); // as it was: no change to record
             users.post();
             return QVariant(f.expertA);
         },
         {"pr_t: 0 → 1", "dolg:  → Методист"} /* an empty position before */,
         2},
        {"удаление пользователя",
         "user.delete",
         "spr",
         false,
         [](Fixture& f) {
             const qint64 gone = f.db.addUser("Уходящий", "x", false, false, true, false, "Завуч");
             f.inTransaction([&](Engine& e) { UserAccounts::remove(e, gone, Journal::userOf(e, f.user)); });
             return QVariant(gone);
         },
         {"fio: Уходящий → -", "pr_t: 0 → -", "pr_e: 0 → -", "pr_d: 1 → -", "dolg: Завуч → -", "pr_a: 0 → -"},
         6},
        {"контакты организации",
         "settings",
         "nastr",
         true,
         [](Fixture& f) {
             OrganisationContacts::write(f.db.engine(), {{"developer.name", "Отдел"}, {"consultant.email", ""}});
             return QVariant();
         },
         {"developer.name: - → Отдел"},
         1},
        {"правило расхождения",
         "rules",
         "nastr",
         true,
         [](Fixture& f) {
             DivergenceRule::write(f.db.engine(), {5, 3});
             return QVariant();
         },
         {"divergence.criteria: - → 3", "divergence.sum: - → 5"},
         2},
    };
    return table;
}

// Changes the entry's changes (or deletes it) behind the program's back: on the file with the
// sqlcipher shell after dropping its trigger, on a server as the table's owner with the trigger off.
QString tamper(TestDatabase& db, const QString& statement) {
    if (!db.onServer()) {
        QProcess shell;
        shell.start(QStringLiteral("sqlcipher"), {QDir(db.folder()).filePath(DatabaseFile::fileName)});
        shell.write("PRAGMA key = '" + DatabaseFile::password + "';\n" +
                    QStringLiteral("DROP TRIGGER journal_fixed_update;\nDROP TRIGGER journal_fixed_delete;\n%1;\n")
                        .arg(statement)
                        .toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(30000);
        return QString::fromUtf8(shell.readAllStandardError());
    }
    db.engine().executeScript(QStringLiteral("ALTER TABLE journal DISABLE TRIGGER journal_fixed;\n%1;\n"
                                             "ALTER TABLE journal ENABLE TRIGGER journal_fixed;")
                                  .arg(statement));
    return {};
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SKIP_UNLESS_TEST_SERVER_READY(); }

    void everyWriteLeavesItsEntry_data() {
        QTest::addColumn<int>("write");
        for (int k = 0; k < writes().size(); ++k)
            QTest::newRow(writes()[k].name) << k;
    }
    void everyWriteLeavesItsEntry() {
        QFETCH(int, write);
        const Write& w = writes()[write];
        Fixture f;
        const QDate today(2026, 9, 1);
        Clock::setFixedToday(today);
        const int before = f.entries();
        const QDateTime started = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const QVariant record = w.run(f);
        Clock::setFixedToday({});

        QCOMPARE(f.entries(), before + 1);
        const QVariantHash entry = lastEntry(f.db.engine());
        QCOMPARE(entry["action"].toString(), w.action);
        QCOMPARE(entry["record_table"].toString(), w.table);
        QCOMPARE(entry["record_id"].isNull(), record.isNull());
        if (!record.isNull())
            QCOMPARE(entry["record_id"].toLongLong(), record.toLongLong());
        if (w.byTool) {
            QVERIFY(entry["user_id"].isNull());
            QVERIFY2(entry["user_name"].toString().startsWith("ocenki-db ("),
                     qPrintable(entry["user_name"].toString()));
        } else {
            QCOMPARE(entry["user_id"].toLongLong(), f.user);
            QCOMPARE(entry["user_name"].toString(), QStringLiteral("Действующий Пользователь"));
        }
        QCOMPARE(entry["host"].toString(), QSysInfo::machineHostName());
        const QDateTime moment = QDateTime::fromString(entry["moment"].toString(), Qt::ISODateWithMs);
        QCOMPARE(moment.timeSpec(), Qt::UTC);
        QVERIFY(moment >= started && moment <= QDateTime::currentDateTimeUtc());

        const QStringList changes = changesOf(entry["changes"].toString());
        QCOMPARE(changes.size(), w.changeCount);
        for (qsizetype k = 0; k < w.firstChanges.size(); ++k)
            QCOMPARE(changes[k], QString(w.firstChanges[k])
                                     .replace("%1", QString::number(f.student))
                                     .replace("%2", QString::number(f.user)));
        QVERIFY(!entry["changes"].toString().contains("$2")); // never a password's hash
        QVERIFY(!Journal::firstBrokenEntry(f.db.engine()));
    }

    // The stored text of the changes, as the journal's readers expect it.
    void changesAreCompactJsonInColumnOrder() {
        Fixture f;
        Students::add(*f.module, f.user, "Кавычки \"и\" \\ косая", 2011);
        QCOMPARE(lastEntry(f.db.engine())["changes"].toString(),
                 QStringLiteral("[{\"field\":\"fio\",\"old\":null,\"new\":\"Кавычки \\\"и\\\" \\\\ косая\"},"
                                "{\"field\":\"god_r\",\"old\":null,\"new\":\"2011\"}]"));
    }

    // A write refused by the service or failed in the database leaves no entry: the entry is part of
    // the write's transaction. The chain goes on without a gap after it.
    void aFailedWriteLeavesNoEntry() {
        Fixture f;
        const int before = f.entries();
        QCOMPARE(Students::add(*f.module, f.expertB, "Без права", 2011).refusal, Refusal::NotStudentsKeeper);
        QVERIFY_THROWS_EXCEPTION(DbError, Students::remove(*f.module, f.user, f.pupil)); // his projects refer to him
        {
            Transaction transaction(f.engine());
            Journal::append(f.engine(), {Journal::userOf(f.engine(), f.user), "student.add", "uch", 1, {}});
        } // rolled back
        QCOMPARE(f.entries(), before);
        Students::add(*f.module, f.user, "Следующий", 2011);
        QCOMPARE(lastEntry(f.db.engine())["id"].toLongLong(), qint64(before + 1));
        QVERIFY(!Journal::firstBrokenEntry(f.db.engine()));
    }

    // The program's own connection cannot change or remove an entry, and the user is told why in
    // Russian; a database upgraded from version 4 is kept the same way and records the upgrade.
    void theDatabaseRefusesToRewriteAnEntry_data() {
        QTest::addColumn<int>("fromVersion"); // 0: made as it is now
        QTest::addColumn<QString>("statement");
        for (const int version : {0, 4}) {
            const QString made = version ? QStringLiteral("обновлённая с версии 4: ") : QStringLiteral("новая: ");
            QTest::newRow(qPrintable(made + "UPDATE")) << version << "update journal set user_name='Другой'";
            QTest::newRow(qPrintable(made + "DELETE")) << version << "delete from journal";
        }
        QTest::newRow("TRUNCATE на сервере") << 0 << "truncate journal";
    }
    void theDatabaseRefusesToRewriteAnEntry() {
        QFETCH(int, fromVersion);
        QFETCH(QString, statement);
        TestDatabase db(TestDatabase::Content::Reference);
        if (statement.startsWith("truncate") && !db.onServer())
            QSKIP("the file has no TRUNCATE");
        if (fromVersion) {
            db.setSchemaVersion(fromVersion);
            DatabaseFile::upgrade(db.engine());
            const QVariantHash upgraded = lastEntry(db.engine());
            QCOMPARE(upgraded["action"].toString(), QStringLiteral("upgrade"));
            QCOMPARE(upgraded["id"].toLongLong(), qint64(1));
            QVERIFY(upgraded["user_id"].isNull());
        }
        const int entries = db.scalar("select count(*) from journal").toInt();
        QVERIFY(entries > 0);
        auto program = db.connect();
        // On a server the program's own role has no right to write the journal at all; the owner's
        // connection, which has, is refused by the database's rule, as every connection to the file is.
        if (db.onServer()) {
            try {
                program->execute(statement, {});
                QFAIL("the program's own role rewrote the journal");
            } catch (const DbError&) {
            }
        }
        Engine& writer = db.onServer() ? db.engine() : *program;
        try {
            writer.execute(statement, {});
            QFAIL("the journal was rewritten");
        } catch (const DbError& error) {
            QCOMPARE(error.kind(), DbError::Kind::RuleBroken);
            QCOMPARE(error.rule(), Journal::fixedRule);
            QVERIFY2(error.message(DbError::Reader::User).startsWith(Journal::fixedRefusal()),
                     qPrintable(error.message(DbError::Reader::User)));
        }
        QCOMPARE(db.scalar("select count(*) from journal").toInt(), entries);
        QVERIFY(!Journal::firstBrokenEntry(db.engine()));
    }

    // An entry changed, or removed, where the program cannot stop it: the check names that entry, or
    // the one after the entry removed, with its moment, user and action.
    void theCheckNamesTheEntryTamperedWith_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<qint64>("named");
        QTest::newRow("запись изменена") << "update journal set changes='[]' where id=3" << qint64(3);
        QTest::newRow("запись удалена") << "delete from journal where id=3" << qint64(4);
        QTest::newRow("первая запись пользователя изменена")
            << "update journal set user_name='Кто-то' where id=2" << qint64(2);
        QTest::newRow("последняя запись изменена") << "update journal set record_id=1 where id=5" << qint64(5);
    }
    void theCheckNamesTheEntryTamperedWith() {
        QFETCH(QString, statement);
        QFETCH(qint64, named);
        Fixture f;
        if (!f.db.onServer() && QStandardPaths::findExecutable("sqlcipher").isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        for (const char* name : {"Первый", "Второй", "Третий", "Четвёртый"})
            QVERIFY(Students::add(*f.module, f.user, name, 2011).done());
        QVERIFY(!Journal::firstBrokenEntry(f.db.engine()));
        QVERIFY(DatabaseCreator::check(f.db.engine()).isEmpty());

        const QString shellErrors = tamper(f.db, statement);
        QVERIFY2(shellErrors.isEmpty(), qPrintable(shellErrors));
        const std::optional<Journal::Broken> broken = Journal::firstBrokenEntry(f.db.engine());
        QVERIFY(broken);
        QCOMPARE(broken->id, named);
        const QString sentence = Journal::brokenSentence(*broken);
        QVERIFY2(sentence.startsWith(QStringLiteral("Журнал изменений: запись %1 (").arg(named)), qPrintable(sentence));
        QVERIFY2(sentence.endsWith(QStringLiteral(", Ученик добавлен) изменена или удалена после записи: её подпись "
                                                  "не сходится.")),
                 qPrintable(sentence));
        QVERIFY(DatabaseCreator::check(f.db.engine()).contains(sentence));

        // The admin tool's check says it and fails.
        QProcess tool;
        const DatabaseLocation& at = f.db.location();
        tool.start(QStringLiteral(OCENKI_DB_PATH),
                   at.isServer() ? QStringList{"check", "--server", at.conninfo} : QStringList{"check", at.folder});
        tool.waitForFinished(60000);
        QCOMPARE(tool.exitCode(), 1);
        const QString told = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(told.contains(sentence), qPrintable(told));
    }

    // The admin tool's writes are its own entries, without a user id; a restored copy records the
    // restore in itself.
    void theAdminToolRecordsItsWrites_data() {
        QTest::addColumn<QStringList>("command"); // "@db" stands for the database
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table");
        QTest::newRow("add-year") << QStringList{"add-year", "@db", "2040/2041"} << "reference.change"
                                  << "god";
        QTest::newRow("add-user") << QStringList{"add-user", "@db", "--name", "Новый Учитель", "--password", "п"}
                                  << "user.add"
                                  << "spr";
        QTest::newRow("set-rules") << QStringList{"set-rules", "@db", "--divergence-sum", "6"} << "rules"
                                   << "nastr";
        QTest::newRow("restore") << QStringList{"restore", "@copy", "@db"} << "restore"
                                 << "";
    }
    void theAdminToolRecordsItsWrites() {
        QFETCH(QStringList, command);
        QFETCH(QString, action);
        QFETCH(QString, table);
        TestDatabase db(TestDatabase::Content::Reference);
        if (command.contains("@copy") && db.onServer())
            QSKIP("a server's database is restored by the server itself");
        const QString copy = QDir(db.folder()).filePath("copy.res");
        if (command.contains("@copy"))
            QVERIFY(QFile::copy(QDir(db.folder()).filePath(DatabaseFile::fileName), copy));
        const DatabaseLocation& at = db.location();
        QStringList args;
        for (const QString& arg : command)
            if (arg == "@db")
                args << (at.isServer() ? QStringList{"--server", at.conninfo} : QStringList{at.folder});
            else
                args << (arg == "@copy" ? copy : arg);
        QProcess tool;
        tool.start(QStringLiteral(OCENKI_DB_PATH), args);
        tool.waitForFinished(60000);
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

        auto now = db.connect(); // a restored file is another file
        const QVariantHash entry = lastEntry(*now);
        QCOMPARE(entry["action"].toString(), action);
        QCOMPARE(entry["record_table"].toString(), table);
        QVERIFY(entry["user_id"].isNull());
        QVERIFY(entry["user_name"].toString().startsWith("ocenki-db ("));
        QVERIFY(!Journal::firstBrokenEntry(*now));
    }

    // Two connections appending at once: the second waits for the first's transaction and chains
    // onto its entry.
    void appendersAtOnceChainOneAfterAnother() {
        Fixture f;
        auto second = f.db.connect();
        actAs(*second, f.otherTutor);
        const int before = f.entries();
        Transaction first(f.engine());
        Journal::append(f.engine(), {Journal::userOf(f.engine(), f.user), "settings", "nastr", {}, {}});
        std::thread other([&] {
            Transaction transaction(*second);
            Journal::append(*second, {Journal::userOf(*second, f.otherTutor), "rules", "nastr", {}, {}});
            transaction.commit();
        });
        QTest::qWait(300); // the other appender is waiting for the lock meanwhile
        first.commit();
        other.join();
        QCOMPARE(f.entries(), before + 2);
        QCOMPARE(lastEntry(f.db.engine())["action"].toString(), QStringLiteral("rules"));
        QVERIFY(!Journal::firstBrokenEntry(f.db.engine()));
    }
};

QTEST_MAIN(JournalTest)
#include "journal_test.moc"
