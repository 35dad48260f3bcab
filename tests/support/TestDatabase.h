#pragma once

#include "data/DatabaseLocation.h"
#include "data/Engine.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// The database of the working directory, opened as the program finds it: spr.res there, or the
// server that ocenki.ini there names.
std::unique_ptr<Engine> openProgramDatabase();

// Binds the program's server connection `program` to user `user` as his sign-in would (a reconnect
// included), without his password, for tests that act as users the program has not signed in.
// Nothing on the file, which has no sessions.
void actAs(Engine& program, qint64 user);

// The script that turns a database of the current schema into one of an earlier version, as an
// earlier program made it (see TestDatabase::setSchemaVersion): in the file's dialect but for the
// rules it takes away, which are in the given engine's.
QString earlierSchemaScript(int version, Engine::Dialect dialect = Engine::Dialect::SQLite);

// A temporary working directory and a fresh database built by the admin tool's code; the process
// changes into that directory for the fixture's life. In the file variant of a suite the database
// is spr.res there; in the server variant (TestServer::requested()) it is a new database on the
// test server, and an ocenki.ini in the directory points the program at it, as an administrator
// would. `engine()` is a second connection of the test's own, for arranging rows and checking what
// the program stored.
class TestDatabase {
public:
    enum class Content { SchemaOnly, Reference };
    explicit TestDatabase(Content content = Content::SchemaOnly);
    ~TestDatabase();

    QString folder() const { return dir_.path(); }
    Engine& engine() { return *engine_; }
    // Where the database is, as its owner (the admin tool) reaches it.
    const DatabaseLocation& location() const { return location_; }
    // Where the program reaches it: on a server, as the program's own role.
    const DatabaseLocation& programLocation() const { return programLocation_; }
    inline static const QString clientRole = QStringLiteral("ocenki_client");
    inline static const QString clientPassword = QStringLiteral("ocenki-client");
    bool onServer() const { return location_.isServer(); }
    // Another connection to the same database, opened as the program opens it.
    std::unique_ptr<Engine> connect() const;

    qint64 addUser(const QString& fio, const QVariant& password, bool tutor = false, bool expert = false,
                   bool head = false, bool admin = false, const QString& position = QString());
    qint64 addStudent(const QString& fio, int yearOfBirth = 2010);
    qint64 addYear(const QString& text);
    qint64 addSubject(const QString& text);
    qint64 addDirection(const QString& text);
    // A project registered by tutor for student, with the first year, subject and direction
    // unless given.
    qint64 addProject(const QString& topic, qint64 student, qint64 tutor, qint64 year = 1, qint64 subject = 1,
                      qint64 direction = 1);
    // Stores marks directly (tutor: 27 values; expert set 1 or 2: 10 values).
    void setTutorMarks(qint64 project, const QList<int>& marks);
    void setExpertMarks(qint64 project, int set, qint64 expert, const QList<int>& marks);

    // Begins a transaction of the test's connection that keeps every other client from writing to
    // `table` until it ends (engine().rollback()): the file's engine locks the file for a write,
    // the server the table.
    void holdWriteLock(const QString& table);

    // Sets rows aside the references would refuse (a reference to a row that does not exist) while
    // `arrange` runs: the file's engine stops checking references, the server too for this connection.
    void withoutReferenceChecks(const std::function<void()>& arrange);

    // Runs a script written as the file's schema scripts are (PRAGMA user_version = N included), in
    // the engine's own dialect.
    void runSchemaScript(const QString& sqliteScript);

    // Makes the database one of an earlier schema version, as an earlier program made it: the tables
    // and columns of the later versions go (with the projects, when the project table changes).
    void setSchemaVersion(int version);

    QVariant scalar(const QString& sql, const Params& params = {});

private:
    QTemporaryDir dir_;
    QString previousDir_;
    DatabaseLocation location_;
    DatabaseLocation programLocation_;
    QString serverDatabase_;
    std::unique_ptr<Engine> engine_;
};
