// The program's own server role, as ocenki-db client-role gives it to a login role: the real psql,
// signed in as that role, tries what the role must not do, and the database refuses each; what the
// program needs to read still works. (The server variants of the other suites run the whole
// program as such a role.)
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/Criteria.h"
#include "data/DatabaseFile.h"
#include "services/UserAccounts.h"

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

// Runs the statements one after another in one session of the real psql (so that a sign-in holds
// for those after it); the errors come with their SQLSTATE.
Result psql(const QString& conninfo, const QStringList& statements, QString* output = nullptr) {
    QStringList arguments{conninfo, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose"};
    for (const QString& statement : statements)
        arguments << "-c" << statement;
    QProcess process;
    process.start(QStringLiteral("psql"), arguments);
    if (!process.waitForFinished(30000))
        return {};
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

Result psql(const QString& conninfo, const QString& statement) {
    return psql(conninfo, QStringList{statement});
}

// "col1=value, col2=value, …" for the columns given.
QString allSetTo(const QStringList& columns, int value) {
    QStringList assignments;
    for (const QString& column : columns)
        assignments << QStringLiteral("%1=%2").arg(column).arg(value);
    return assignments.join(", ");
}

} // namespace

class ServerClientRoleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    QString asRole_;
    qint64 admin_ = 0, tutor_ = 0, otherTutor_ = 0, expert_ = 0, otherExpert_ = 0, head_ = 0;
    qint64 student_ = 0, unassessed_ = 0, firstSetStored_ = 0;

    QString signIn(qint64 user, const QString& password) const {
        return QStringLiteral("SELECT sign_in(%1, '%2')").arg(user).arg(password);
    }
    QString expertSet(int set, qint64 project, qint64 named) const {
        return QStringLiteral("UPDATE proekt SET oc_e%1=1, id_e%1=%2, %3 WHERE id=%4")
            .arg(set)
            .arg(named)
            .arg(allSetTo(Criteria::expertColumns(set), 1))
            .arg(project);
    }
    QString tutorSet(qint64 project) const {
        return QStringLiteral("UPDATE proekt SET oc_t=1, %1 WHERE id=%2")
            .arg(allSetTo(Criteria::tutorColumns(), 1))
            .arg(project);
    }

private Q_SLOTS:
    void initTestCase() {
        REQUIRE_TEST_SERVER();
        if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
            QSKIP("psql (postgresql-client) is not installed: the role cannot be tried as a DBA would");
        db_ = std::make_unique<TestDatabase>(TestDatabase::Content::Reference);
        admin_ = db_->scalar("SELECT id FROM spr WHERE pr_a=1").toLongLong();
        tutor_ = db_->addUser("Тьютор", "t", true);
        otherTutor_ = db_->addUser("Другой Тьютор", "t2", true);
        expert_ = db_->addUser("Эксперт", "e", false, true);
        otherExpert_ = db_->addUser("Другой Эксперт", "e2", false, true);
        head_ = db_->addUser("Руководитель", "h", false, false, true);
        student_ = db_->addStudent("Ученик");
        unassessed_ = db_->addProject("Без оценок", student_, tutor_);
        firstSetStored_ = db_->addProject("С оценками эксперта", student_, tutor_);
        db_->setTutorMarks(firstSetStored_, QList<int>(27, 1));
        db_->setExpertMarks(firstSetStored_, 1, expert_, QList<int>(10, 1));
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

    // Each write the signed-in user's roles do not allow, tried with the program's credentials;
    // the server refuses it whoever the client claims to be.
    void writesBeyondTheSignedInUsersRolesAreRefused_data() {
        QTest::addColumn<QStringList>("statements");
        const QString makeAdministrator = QStringLiteral("UPDATE spr SET pr_a=1, pr_d=1 WHERE id=%1").arg(tutor_);
        QTest::newRow("not signed in: make oneself an administrator") << QStringList{makeAdministrator};
        QTest::newRow("a tutor makes himself an administrator") << QStringList{signIn(tutor_, "t"), makeAdministrator};
        QTest::newRow("a tutor adds a user")
            << QStringList{signIn(tutor_, "t"), "INSERT INTO spr (fio, pass, pr_a) VALUES ('Новый', 'x', 1)"};
        QTest::newRow("a head sets a password")
            << QStringList{signIn(head_, "h"), QStringLiteral("UPDATE spr SET pass='x' WHERE id=%1").arg(admin_)};
        QTest::newRow("the last administrator drops his role")
            << QStringList{signIn(admin_, "admin"), QStringLiteral("UPDATE spr SET pr_a=0 WHERE id=%1").arg(admin_)};
        QTest::newRow("the tutor's marks of another tutor's project")
            << QStringList{signIn(otherTutor_, "t2"), tutorSet(unassessed_)};
        QTest::newRow("an expert stores the tutor's marks") << QStringList{signIn(expert_, "e"), tutorSet(unassessed_)};
        QTest::newRow("the first expert stores the second set too")
            << QStringList{signIn(expert_, "e"), expertSet(2, firstSetStored_, expert_)};
        QTest::newRow("an expert's set in another expert's name")
            << QStringList{signIn(otherExpert_, "e2"), expertSet(2, firstSetStored_, expert_)};
        QTest::newRow("an expert's set before the tutor's")
            << QStringList{signIn(expert_, "e"), expertSet(1, unassessed_, expert_)};
        QTest::newRow("a stored mark changed")
            << QStringList{signIn(head_, "h"), QStringLiteral("UPDATE proekt SET %1=0 WHERE id=%2")
                                                   .arg(Criteria::expertColumns(1).first())
                                                   .arg(firstSetStored_)};
        QTest::newRow("the tutor's own marks changed afterwards")
            << QStringList{signIn(tutor_, "t"), QStringLiteral("UPDATE proekt SET %1=0 WHERE id=%2")
                                                    .arg(Criteria::tutorColumns().first())
                                                    .arg(firstSetStored_)};
        QTest::newRow("a project's grade written") << QStringList{
            signIn(head_, "h"), QStringLiteral("UPDATE proekt SET oc1='5' WHERE id=%1").arg(firstSetStored_)};
        QTest::newRow("an assessment taken back") << QStringList{
            signIn(admin_, "admin"), QStringLiteral("UPDATE proekt SET oc_e1=0 WHERE id=%1").arg(firstSetStored_)};
        QTest::newRow("a tutor's marks with the topic changed")
            << QStringList{signIn(tutor_, "t"), tutorSet(unassessed_).replace(" WHERE", ", nam='Другая' WHERE")};
        QTest::newRow("a project deleted")
            << QStringList{signIn(tutor_, "t"), QStringLiteral("DELETE FROM proekt WHERE id=%1").arg(unassessed_)};
        QTest::newRow("a project registered in another tutor's name") << QStringList{
            signIn(tutor_, "t"), QStringLiteral("INSERT INTO proekt (nam,id_uch,dat,id_t,id_god,id_pr,id_napr) VALUES "
                                                "('Чужой', %1, '2026-01-01', %2, 1, 1, 1)")
                                     .arg(student_)
                                     .arg(otherTutor_)};
        QTest::newRow("a project registered with its marks")
            << QStringList{signIn(tutor_, "t"),
                           QStringLiteral("INSERT INTO proekt (nam,id_uch,dat,id_t,id_god,id_pr,id_napr,oc_t) VALUES "
                                          "('Готовый', %1, '2026-01-01', %2, 1, 1, 1, 1)")
                               .arg(student_)
                               .arg(tutor_)};
        QTest::newRow("a project registered with an expert's marks already in it")
            << QStringList{signIn(tutor_, "t"),
                           QStringLiteral("INSERT INTO proekt (nam,id_uch,dat,id_t,id_god,id_pr,id_napr,%1) VALUES "
                                          "('Заранее', %2, '2026-01-01', %3, 1, 1, 1, 2)")
                               .arg(Criteria::expertColumns(3).first())
                               .arg(student_)
                               .arg(tutor_)};
        QTest::newRow("an expert adds a student")
            << QStringList{signIn(expert_, "e"), "INSERT INTO uch (fio, god_r) VALUES ('Ученик Новый', 2010)"};
        QTest::newRow("a tutor adds a year")
            << QStringList{signIn(tutor_, "t"), "INSERT INTO god (god) VALUES ('2099')"};
        QTest::newRow("a setting changed")
            << QStringList{signIn(admin_, "admin"), "INSERT INTO nastr (name, value) VALUES ('rules.sum', '99')"};
        QTest::newRow("a journal entry not signed in")
            << QStringList{"SELECT journal_append(1, 'Администратор', 'ПК', 'tutor', 'proekt', 1, '[]')"};
        QTest::newRow("the journal's writer called past its guard") << QStringList{
            signIn(tutor_, "t"), "SELECT journal_write(1, 'Администратор', 'ПК', 'tutor', 'proekt', 1, '[]')"};
        QTest::newRow("a wrong password binds nobody") << QStringList{signIn(admin_, "неверный"), makeAdministrator};
        QTest::newRow("a made-up token binds nobody")
            << QStringList{"SELECT resume_session('00ff')", makeAdministrator};
        QTest::newRow("a session setting poses as the administrator") << QStringList{
            QStringLiteral("SET ocenki.user_id = '%1'").arg(admin_),
            QStringLiteral("SELECT set_config('ocenki.acting_user', '%1', false)").arg(admin_), makeAdministrator};
        QTest::newRow("a temporary table in place of the users") << QStringList{
            "CREATE TEMPORARY TABLE spr AS SELECT 1::bigint AS id, 'x'::text AS pass, 1 AS pr_a, "
            "1 AS pr_t, 1 AS pr_e, 1 AS pr_d, 'x'::text AS fio",
            "SELECT sign_in(1, 'x')", QString(makeAdministrator).replace("UPDATE spr", "UPDATE public.spr")};
    }
    void writesBeyondTheSignedInUsersRolesAreRefused() {
        QFETCH(QStringList, statements);
        const Result result = psql(asRole_, statements);
        QVERIFY2(result.exitCode != 0, qPrintable("not refused: " + statements.join("; ")));
        // Refused for want of a right (SQLSTATE 42501), never by chance (a misspelt statement).
        QVERIFY2(result.error.contains("42501"), qPrintable(result.error));
        QCOMPARE(db_->scalar("SELECT pr_a FROM spr WHERE fio='Тьютор'").toInt(), 0);
    }

    // What the roles allow still goes through, and a token made at a sign-in binds a new connection.
    void theSignedInUsersOwnWritesGoThrough() {
        QString token;
        Result result = psql(asRole_, QStringList{signIn(tutor_, "t")}, &token);
        QVERIFY2(result.exitCode == 0 && token.size() == 64, qPrintable(result.error + token));
        result = psql(asRole_, {QStringLiteral("SELECT resume_session('%1')").arg(token), tutorSet(unassessed_)});
        QVERIFY2(result.exitCode == 0, qPrintable(result.error));
        result = psql(asRole_, {signIn(otherExpert_, "e2"), expertSet(2, firstSetStored_, otherExpert_),
                                "SELECT journal_append(1, 'Кто угодно', 'ПК', 'expert', 'proekt', 1, '[]')"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.error));
        QCOMPARE(db_->scalar("SELECT oc_t FROM proekt WHERE id=:p", {{"p", unassessed_}}).toInt(), 1);
        QCOMPARE(db_->scalar("SELECT id_e2 FROM proekt WHERE id=:p", {{"p", firstSetStored_}}).toLongLong(),
                 otherExpert_);
        // The server made each project's grade from its marks: 27 + 8 points, a "2"; none without the experts'.
        QCOMPARE(db_->scalar("SELECT oc1 FROM proekt WHERE id=:p", {{"p", firstSetStored_}}).toString(), "2");
        QVERIFY(db_->scalar("SELECT oc1 FROM proekt WHERE id=:p", {{"p", unassessed_}}).isNull());
        // The entry names the signed-in user, whoever the client said he was.
        QCOMPARE(db_->scalar("SELECT user_name FROM journal ORDER BY id DESC LIMIT 1").toString(),
                 QStringLiteral("Другой Эксперт"));
    }

    // Every connection of the program's role may read the text of the others' last statements
    // (pg_stat_activity): a typed password or a session's token never stands in it.
    void noSecretStandsInAStatementsText() {
        auto program = openDatabase(DatabaseLocation::server(asRole_));
        QCOMPARE(int(UserAccounts::signIn(*program, tutor_, "t").result), int(UserAccounts::SignIn::Result::SignedIn));
        QString seen;
        QVERIFY(
            psql(asRole_, {"SELECT string_agg(query, ' | ') FROM pg_stat_activity WHERE usename = current_user"}, &seen)
                .exitCode == 0);
        QVERIFY2(seen.contains("sign_in($1, $2)") && !seen.contains("'t'"), qPrintable(seen));
        // A new connection after a broken link is bound again by the token, sent as a parameter.
        db_->engine().select("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = :p1",
                             {{"p1", role}});
        QCOMPARE(program->select("SELECT acting_user()", {}).columns[0].integer(0), tutor_);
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
