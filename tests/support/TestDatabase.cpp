#include "TestDatabase.h"

#include "TestServer.h"
#include "app/DatabaseSettings.h"
#include "data/ClientRole.h"
#include "data/Criteria.h"
#include "data/DatabaseCreator.h"
#include "data/Dataset.h"
#include "data/Journal.h"
#include "data/PasswordHash.h"
#include "data/PostgresDialect.h"
#include "data/RequestKeys.h"
#include "data/ServerSessions.h"
#include "data/StoredRules.h"
#include "data/UsersTable.h"
#include "widgets/TypingPause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

TestDatabase::TestDatabase(Content content) : previousDir_(QDir::currentPath()) {
    // A text the tests type over a long list is searched at once, as over a list held whole; the
    // pause a user's typing gets is tested on its own.
    TypingPause::milliseconds = 0;
    if (TestServer::requested()) {
        serverDatabase_ = TestServer::createDatabase();
        location_ = DatabaseLocation::server(TestServer::conninfo(serverDatabase_));
        // The program signs in to the server as an administrator would set it up: with a role of its
        // own, granted what the program needs by the admin tool's code, never as the owner.
        TestServer::ensureRole(clientRole, clientPassword);
        programLocation_ = DatabaseLocation::server(
            location_.conninfo + QStringLiteral(" user=%1 password=%2").arg(clientRole, clientPassword));
        QFile ini(QDir(dir_.path()).filePath(QStringLiteral("ocenki.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[database]\nserver=" + programLocation_.conninfo.toUtf8() + "\n");
        // The server's lists of projects are read in windows however few rows they have: the file's
        // variant of the same suite reads them whole.
        Dataset::serverWindowFromRows = 0;
    } else {
        location_ = programLocation_ = DatabaseLocation::file(dir_.path());
    }
    engine_ = content == Content::SchemaOnly ? DatabaseCreator::createEmpty(location_)
                                             : DatabaseCreator::create(location_, "Администратор", "admin");
    if (onServer())
        engine_->executeScript(ClientRole::grantScript(clientRole));
    QDir::setCurrent(dir_.path());
}

TestDatabase::~TestDatabase() {
    engine_.reset();
    QDir::setCurrent(previousDir_);
    if (!serverDatabase_.isEmpty())
        TestServer::dropDatabase(serverDatabase_);
}

std::unique_ptr<Engine> openProgramDatabase() {
    return openDatabase(DatabaseSettings::read({QCoreApplication::applicationFilePath()}));
}

void actAs(Engine& program, qint64 user) {
    if (program.dialect() != Engine::Dialect::PostgreSQL)
        return;
    // A token as sign_in makes one, made by the test server's superuser, then used as a reconnect
    // uses it: the binding holds on this connection and on any made anew after a broken link.
    const ResultTable where = program.select(
        "SELECT current_database(), CASE WHEN to_regclass('session_token') IS NULL THEN 0 ELSE 1 END", {});
    if (where.columns[1].number(0) == 0)
        return; // a database of an earlier version, which has no sessions
    const QString database = where.columns[0].text(0);
    const auto owner = openDatabase(DatabaseLocation::server(TestServer::conninfo(database)));
    const QString token = owner->select("SELECT encode(gen_random_bytes(32), 'hex')", {}).columns[0].text(0);
    owner->execute("INSERT INTO session_token VALUES (encode(digest(CAST(:p1 AS text), 'sha256'), 'hex'), :p2, now())",
                   {{"p1", token}, {"p2", user}});
    program.select(ServerSessions::resumeSql(), {{"p1", token}});
    program.bindSession(ServerSessions::resumeSql(), {{"p1", token}});
}

void TestDatabase::withoutReferenceChecks(const std::function<void()>& arrange) {
    const QString off = onServer() ? "SET session_replication_role = replica" : "PRAGMA foreign_keys=OFF";
    const QString on = onServer() ? "SET session_replication_role = DEFAULT" : "PRAGMA foreign_keys=ON";
    engine_->executeScript(off);
    try {
        arrange();
    } catch (...) {
        engine_->executeScript(on);
        throw;
    }
    engine_->executeScript(on);
}

void TestDatabase::runSchemaScript(const QString& sqliteScript) {
    engine_->executeScript(onServer() ? PostgresDialect::schemaScript(sqliteScript) : sqliteScript);
}

QString earlierSchemaScript(int version, Engine::Dialect dialect) {
    QString script;
    if (version < ServerSessions::sinceVersion && dialect == Engine::Dialect::PostgreSQL) {
        const QString journalArguments = QStringLiteral("(bigint, text, text, text, text, bigint, text)");
        script += QStringLiteral("DROP FUNCTION guard_spr(), keep_administrator(), guard_uch(), guard_nastr(), "
                                 "guard_proekt() CASCADE;\n"
                                 "DROP FUNCTION journal_append%1; ALTER FUNCTION journal_write%1 RENAME TO "
                                 "journal_append;\n"
                                 "DROP FUNCTION sign_in(bigint, text), resume_session(text), bind_connection(bigint), "
                                 "acting_user(), owner_session(), connection_started();\n"
                                 "DROP TABLE client_session, session_token;\n")
                      .arg(journalArguments);
    }
    if (version < RequestKeys::sinceVersion)
        script += QStringLiteral("DROP TABLE zapros;\n");
    if (version < Journal::sinceVersion) {
        script += QStringLiteral("DROP TABLE journal;\n");
        if (dialect == Engine::Dialect::PostgreSQL)
            script +=
                QStringLiteral("DROP FUNCTION %1(); DROP FUNCTION count_change() CASCADE; DROP TABLE change_counter; "
                               "DROP FUNCTION password_matches(bigint, text); DROP FUNCTION plain_password_count(); "
                               "DROP FUNCTION journal_append(bigint, text, text, text, text, bigint, text);\n")
                    .arg(Journal::fixedRule);
    }
    if (version < StoredRules::sinceVersion)
        script += StoredRules::dropScript(dialect);
    if (version < 3) {
        // The project table as the first schema makes it, with its indexes.
        QFile schema(QStringLiteral(":/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("schema.sql is missing from the resources");
        QString first = QString::fromUtf8(schema.readAll());
        first = first.mid(first.indexOf(QLatin1String("CREATE TABLE proekt")));
        first.truncate(first.indexOf(QLatin1String("PRAGMA")));
        script += QStringLiteral("DROP TABLE proekt;\n") + first;
    }
    if (version < 2)
        script += QStringLiteral("DROP TABLE nastr;\n");
    return script + QStringLiteral("PRAGMA user_version = %1;").arg(version);
}

void TestDatabase::setSchemaVersion(int version) {
    runSchemaScript(earlierSchemaScript(version, engine_->dialect()));
    // The tables made again are granted again, as far as that version has them.
    if (onServer())
        engine_->executeScript(ClientRole::grantScript(clientRole, version));
}

std::unique_ptr<Engine> TestDatabase::connect() const {
    return openDatabase(programLocation_);
}

void TestDatabase::holdWriteLock(const QString& table) {
    engine_->begin(); // the file's transaction holds the file for writing from its start
    if (onServer())
        engine_->executeScript(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
}

qint64 TestDatabase::addUser(const QString& fio, const QVariant& password, bool tutor, bool expert, bool head,
                             bool admin, const QString& position) {
    // Stored as the program stores it, hashed (at the lowest work factor, for speed); a null password
    // stays null.
    Params params = UsersTable::insertParams(fio, QString(), {tutor, expert, head, admin}, position);
    params.insert("p2", password.isNull() ? QVariant() : QVariant(PasswordHash::make(password.toString(), 4)));
    engine_->execute(UsersTable::insertSql, params);
    return engine_->lastInsertId();
}

qint64 TestDatabase::addStudent(const QString& fio, int yearOfBirth) {
    engine_->execute("INSERT INTO uch (fio,god_r) VALUES (:p1,:p2)", {{"p1", fio}, {"p2", yearOfBirth}});
    return engine_->lastInsertId();
}

qint64 TestDatabase::addYear(const QString& text) {
    return DatabaseCreator::addReference(*engine_, "god", text);
}
qint64 TestDatabase::addSubject(const QString& text) {
    return DatabaseCreator::addReference(*engine_, "disc", text);
}
qint64 TestDatabase::addDirection(const QString& text) {
    return DatabaseCreator::addReference(*engine_, "napr", text);
}

qint64 TestDatabase::addProject(const QString& topic, qint64 student, qint64 tutor, qint64 year, qint64 subject,
                                qint64 direction) {
    engine_->execute("INSERT INTO proekt (nam,id_uch,dat,id_t,id_god,id_pr,id_napr) VALUES "
                     "(:p1,:p2,'2026-09-01',:p4,:p5,:p6,:p7)",
                     {{"p1", topic}, {"p2", student}, {"p4", tutor}, {"p5", year}, {"p6", subject}, {"p7", direction}});
    return engine_->lastInsertId();
}

void TestDatabase::setTutorMarks(qint64 project, const QList<int>& marks) {
    QStringList sets;
    Params params{{"pp", project}};
    const QStringList columns = Criteria::tutorColumns();
    for (qsizetype n = 0; n < columns.size(); ++n) {
        sets << QStringLiteral("%1=:%1").arg(columns[n]);
        params.insert(columns[n], marks.value(n));
    }
    engine_->execute("UPDATE proekt SET oc_t=1, " + sets.join(",") + " WHERE id=:pp", params);
}

void TestDatabase::setExpertMarks(qint64 project, int set, qint64 expert, const QList<int>& marks) {
    QStringList sets;
    Params params{{"pp", project}, {"e", expert}};
    const QStringList columns = Criteria::expertColumns(set);
    for (qsizetype n = 0; n < columns.size(); ++n) {
        sets << QStringLiteral("%1=:%1").arg(columns[n]);
        params.insert(columns[n], marks.value(n));
    }
    engine_->execute(
        QStringLiteral("UPDATE proekt SET oc_e%1=1, id_e%1=:e, ").arg(set) + sets.join(",") + " WHERE id=:pp", params);
}

QVariant TestDatabase::scalar(const QString& sql, const Params& params) {
    const ResultTable table = engine_->select(sql, params);
    return table.rowCount ? table.columns[0].value(0) : QVariant();
}
