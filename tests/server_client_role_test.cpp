// The program's own server role, as ocenki-db client-role gives it to a login role: the real psql,
// signed in as that role, tries what the role must not do, and the database refuses each; what the
// program needs to read still works. (The server variants of the other suites run the whole
// program as such a role.)
#include "TestDatabase.h"
#include "TestServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString role = QStringLiteral("ocenki_school");
const QString password = QStringLiteral("school-password");

struct Result {
    int exitCode = -1;
    QString error;
};

Result psql(const QString& conninfo, const QString& statement) {
    QProcess process;
    process.start(QStringLiteral("psql"), {conninfo, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-c", statement});
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class ServerClientRoleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    QString asRole_;

private Q_SLOTS:
    void initTestCase() {
        REQUIRE_TEST_SERVER();
        if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
            QSKIP("psql (postgresql-client) is not installed: the role cannot be tried as a DBA would");
        db_ = std::make_unique<TestDatabase>(TestDatabase::Content::Reference);
        db_->addUser("Тьютор", "t", true);
        TestServer::ensureRole(role, password);
        QProcess tool;
        tool.start(QStringLiteral(OCENKI_DB_PATH), {"client-role", role, "--server", db_->location().conninfo});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        asRole_ = db_->location().conninfo + QStringLiteral(" user=%1 password=%2").arg(role, password);
    }

    void forbiddenStatementsAreRefused_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("read the password hashes") << "SELECT pass FROM spr";
        QTest::newRow("read every column of the users") << "SELECT * FROM spr";
        QTest::newRow("change a journal entry") << "UPDATE journal SET user_name = 'Другой'";
        QTest::newRow("delete the journal") << "DELETE FROM journal";
        QTest::newRow("empty the journal") << "TRUNCATE journal";
        QTest::newRow("write a journal entry past the owner's function")
            << "INSERT INTO journal (id, moment, user_name, host, action, changes, hash) "
               "VALUES (1000, '2026-01-01T00:00:00.000Z', 'Кто-то', 'ПК', 'tutor', '[]', 'x')";
        QTest::newRow("take the journal's guard off") << "ALTER TABLE journal DISABLE TRIGGER ALL";
        QTest::newRow("turn every trigger off for the session") << "SET session_replication_role = replica";
        QTest::newRow("set the change counter back") << "UPDATE change_counter SET n = 0";
        QTest::newRow("change a request's key") << "UPDATE zapros SET kl = 'другой'";
        QTest::newRow("forget the requests' keys") << "DELETE FROM zapros";
        QTest::newRow("drop a table") << "DROP TABLE proekt";
        QTest::newRow("make a table") << "CREATE TABLE scratch (a integer)";
        QTest::newRow("take a rule off") << "ALTER TABLE proekt DROP CONSTRAINT e3_other";
    }
    void forbiddenStatementsAreRefused() {
        QFETCH(QString, statement);
        const Result result = psql(asRole_, statement);
        QVERIFY2(result.exitCode != 0, qPrintable("not refused: " + statement));
        QVERIFY2(result.error.contains("permission denied") || result.error.contains("must be owner") ||
                     result.error.contains(QStringLiteral("journal_fixed")),
                 qPrintable(result.error));
    }

    void whatTheProgramReadsIsThere() {
        for (const char* statement :
             {"SELECT id, fio, pr_t, pr_e, pr_d, dolg, pr_a FROM spr", "SELECT count(*) FROM journal",
              "SELECT count(*) FROM proekt", "SELECT count(*) FROM zapros", "SELECT password_matches(1, 'неверный')"}) {
            const Result result = psql(asRole_, QString::fromUtf8(statement));
            QVERIFY2(result.exitCode == 0, qPrintable(QString::fromUtf8(statement) + ": " + result.error));
        }
    }

    void cleanupTestCase() { db_.reset(); }
};

QTEST_GUILESS_MAIN(ServerClientRoleTest)
#include "server_client_role_test.moc"
