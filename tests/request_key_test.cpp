// A registration and an import of students carry the key of the user's request: sent twice with
// the same key they are stored once, and a commit whose answer the connection lost (the server's
// connection cut just before COMMIT is sent, and just after) is told as the database holds it.
#include "CommitCut.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/DatabaseFile.h"
#include "data/RequestKeys.h"
#include "data/TDataModule3.h"
#include "services/Registration.h"
#include "services/Students.h"

#include <QTest>
#include <thread>

namespace {

const QString storedDespiteLoss = QStringLiteral("Связь с сервером прервалась при сохранении, но проект сохранён.");

// A tutor who is also a head (he registers projects and loads class lists), a student, and the
// program's data module on a connection of its own.
struct Fixture {
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 user = db.addUser("Тьютор Руководитель", "t", true, false, true);
    qint64 student = db.addStudent("Ученик Первый");
    std::unique_ptr<TDataModule3> module;

    Fixture() { openModule(); }
    void openModule() {
        module = std::make_unique<TDataModule3>(db.connect(), TDataModule3::Opening::Later);
        actAs(module->engine(), user);
    }

    Outcome registerProject(const QString& key) {
        return Registration::registerProject(*module, user, {"Тема", student, 1, 1, 1, key});
    }
    Outcome importStudents(const QString& key) {
        return Students::addAll(*module, user, {{"Загружен Первый", 2010}, {"Загружен Второй", 2011}}, key);
    }
    int projects() { return db.scalar("select count(*) from proekt").toInt(); }
    int imported() { return db.scalar("select count(*) from uch where fio like 'Загружен%'").toInt(); }
};

// One of the two writes that carry a key, and how many rows it stores.
struct KeyedWrite {
    std::function<Outcome(Fixture&, const QString&)> send;
    std::function<int(Fixture&)> stored;
    int rows;
};

KeyedWrite keyedWrite(const QString& name) {
    if (name == QLatin1String("registration"))
        return {&Fixture::registerProject, &Fixture::projects, 1};
    return {&Fixture::importStudents, &Fixture::imported, 2};
}

} // namespace

class RequestKeyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SKIP_UNLESS_TEST_SERVER_READY(); }

    void writes_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("регистрация") << "registration";
        QTest::newRow("загрузка учеников") << "import";
    }

    // The same key sent again stores nothing and answers with what the first press stored; a new key
    // is a new request.
    void sameKeyTwiceIsStoredOnce_data() { writes_data(); }
    void sameKeyTwiceIsStoredOnce() {
        QFETCH(QString, write);
        const KeyedWrite keyed = keyedWrite(write);
        Fixture f;
        const QString key = RequestKeys::make();
        const Outcome first = keyed.send(f, key);
        QVERIFY(first.done());
        QCOMPARE(first.arrival, Outcome::Arrival::Now);
        QCOMPARE(first.rows, keyed.rows);

        const Outcome again = keyed.send(f, key);
        QVERIFY(again.done());
        QCOMPARE(again.arrival, Outcome::Arrival::Before);
        QVERIFY2(again.detail.contains(QStringLiteral("при прошлом нажатии")), qPrintable(again.detail));
        QCOMPARE(again.key, first.key);
        QCOMPARE(again.rows, keyed.rows);
        QCOMPARE(keyed.stored(f), keyed.rows);
        QCOMPARE(f.db.scalar("select count(*) from zapros where kl=:k", {{"k", key}}).toInt(), 1);
        // The journal records the one write that was stored.
        QCOMPARE(f.db.scalar("select count(*) from journal where action in ('registration', 'student.import')").toInt(),
                 1);

        QCOMPARE(keyed.send(f, RequestKeys::make()).arrival, Outcome::Arrival::Now);
        QCOMPARE(keyed.stored(f), 2 * keyed.rows);
    }

    // Two presses of the same request side by side: the second waits for the first's transaction,
    // finds its key stored and answers with it, whichever engine (the server refuses the second key
    // at its insert, the file lets the second transaction begin only after the first).
    void sameKeySideBySideIsStoredOnce() {
        Fixture f;
        const QString key = RequestKeys::make();
        f.db.holdWriteLock(QStringLiteral("zapros"));
        f.db.engine().execute(QStringLiteral("INSERT INTO zapros (kl, moment, id_zap, kol) VALUES (:k, 'x', 7, 1)"),
                              {{"k", key}});
        Outcome second;
        std::thread press([&] { second = f.registerProject(key); });
        QTest::qWait(300); // the second press is waiting for the first by now
        f.db.engine().commit();
        press.join();
        QVERIFY2(second.done(), qPrintable(sentence(second)));
        QCOMPARE(second.arrival, Outcome::Arrival::Before);
        QCOMPARE(second.key.toLongLong(), 7);
        QCOMPARE(f.projects(), 0);
    }

    // A database of version 5 has no keys: the program writes there as before, with no error; the
    // upgrade (the admin tool's) makes the table, and on a server gives the program's role the right
    // to read and add keys, never to change or remove one.
    void upgradeFromVersion5BringsTheKeys() {
        Fixture f;
        f.db.setSchemaVersion(5);
        f.openModule();
        const QString key = RequestKeys::make();
        QCOMPARE(f.registerProject(key).arrival, Outcome::Arrival::Now);
        QCOMPARE(f.registerProject(key).arrival, Outcome::Arrival::Now);
        QCOMPARE(f.projects(), 2);

        QCOMPARE(DatabaseFile::upgrade(f.db.engine()), 5);
        QCOMPARE(DatabaseFile::versionOf(f.db.engine()), 6);
        if (f.db.onServer()) {
            const auto may = [&f](const char* right) {
                return f.db
                    .scalar("select has_table_privilege(:r, 'zapros', :p)",
                            {{"r", TestDatabase::clientRole}, {"p", right}})
                    .toBool();
            };
            QVERIFY(may("SELECT"));
            QVERIFY(may("INSERT"));
            QVERIFY(!may("UPDATE"));
            QVERIFY(!may("DELETE"));
        }
        f.openModule();
        QCOMPARE(f.registerProject(key).arrival, Outcome::Arrival::Now);
        QCOMPARE(f.registerProject(key).arrival, Outcome::Arrival::Before);
        QCOMPARE(f.projects(), 3);
    }

    // The connection cut during the commit: before COMMIT reached the server nothing is stored, and
    // the same request sent again stores it once; after the server carried it out, it is stored, and
    // sent again it stores nothing more.
    void lostCommitIsToldAsStored_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("afterSending");
        QTest::newRow("регистрация, до отправки COMMIT") << "registration" << false;
        QTest::newRow("регистрация, после отправки COMMIT") << "registration" << true;
        QTest::newRow("загрузка учеников, до отправки COMMIT") << "import" << false;
        QTest::newRow("загрузка учеников, после отправки COMMIT") << "import" << true;
    }
    void lostCommitIsToldAsStored() {
        QFETCH(QString, write);
        QFETCH(bool, afterSending);
        const KeyedWrite keyed = keyedWrite(write);
        Fixture f;
        if (!cutAtNextCommit(f.module->engine(), afterSending))
            QSKIP("a file's commit has no answer to lose");
        const QString key = RequestKeys::make();
        const Outcome outcome = keyed.send(f, key);
        if (afterSending) {
            QVERIFY2(outcome.done(), qPrintable(sentence(outcome)));
            QCOMPARE(outcome.arrival, Outcome::Arrival::DespiteLostConnection);
            QCOMPARE(outcome.rows, keyed.rows);
            if (write == QLatin1String("registration")) {
                QCOMPARE(outcome.detail, storedDespiteLoss);
                QCOMPARE(outcome.key.toLongLong(), f.db.scalar("select id from proekt").toLongLong());
            }
            QCOMPARE(keyed.stored(f), keyed.rows);
        } else {
            QCOMPARE(outcome.refusal, Refusal::LostUnstored);
            QVERIFY2(sentence(outcome).contains(QStringLiteral("не сохранён")) ||
                         sentence(outcome).contains(QStringLiteral("не добавлен")),
                     qPrintable(sentence(outcome)));
            QCOMPARE(keyed.stored(f), 0);
        }

        const Outcome again = keyed.send(f, key);
        QVERIFY2(again.done(), qPrintable(sentence(again)));
        QCOMPARE(again.arrival, afterSending ? Outcome::Arrival::Before : Outcome::Arrival::Now);
        QCOMPARE(keyed.stored(f), keyed.rows);
    }

    // When the database cannot be asked either (here: the keys' table held by another session past
    // the busy timeout), the outcome is unknown; the same request sent later is answered as stored.
    void unaskableOutcomeIsUnknownAndRepeatable() {
        Fixture f;
        f.module->engine().setBusyTimeout(300);
        const bool server = cutAtNextCommit(f.module->engine(), true, [&f] {
            // Waits for the commit under way to end, then keeps every new key out.
            f.db.engine().begin();
            f.db.engine().executeScript(QStringLiteral("LOCK TABLE zapros IN ACCESS EXCLUSIVE MODE"));
        });
        if (!server)
            QSKIP("a file's commit has no answer to lose");
        const QString key = RequestKeys::make();
        const Outcome outcome = f.registerProject(key);
        f.db.engine().rollback();
        QCOMPARE(outcome.refusal, Refusal::OutcomeUnknown);
        QVERIFY(!outcome.known());
        QVERIFY2(sentence(outcome).contains(QStringLiteral("не удалось")), qPrintable(sentence(outcome)));
        QCOMPARE(f.projects(), 1); // the server had committed it

        const Outcome again = f.registerProject(key);
        QCOMPARE(again.arrival, Outcome::Arrival::Before);
        QCOMPARE(f.projects(), 1);
    }
};

QTEST_GUILESS_MAIN(RequestKeyTest)
#include "request_key_test.moc"
