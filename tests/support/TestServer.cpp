/*
 * Reads the state of the PostgreSQL test cluster from files in the folder that OCENKI_TEST_SERVER
 * names: "conninfo" holds the superuser's connection string and "unavailable" holds why the
 * cluster did not start. Every administrative statement goes through a new superuser connection to
 * the "postgres" database, opened per call. Test databases are named from the process id and a
 * per-process counter, so suites running in parallel against one cluster get distinct databases.
 */
#include "TestServer.h"

#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace TestServer {

namespace {

QString stateFolder() {
    return qEnvironmentVariable("OCENKI_TEST_SERVER");
}

// A state file that is missing or unreadable gives an empty string, which the callers treat as
// "not set".
QString readState(const QString& name) {
    QFile file(QDir(stateFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::unique_ptr<Engine> maintenance() {
    return connectDatabase(DatabaseLocation::server(conninfo()));
}

} // namespace

bool requested() {
    return !stateFolder().isEmpty();
}

// Checked in order: a run that is not a server variant has no reason; an "unavailable" file wins
// next; a missing or empty "conninfo" means the cluster was never started.
QString unavailableReason() {
    if (!requested())
        return {};
    const QString reason = readState(QStringLiteral("unavailable"));
    if (!reason.isEmpty())
        return QStringLiteral("the test server could not be started: ") + reason;
    if (readState(QStringLiteral("conninfo")).isEmpty())
        return QStringLiteral("the test server was not started (no conninfo in %1)").arg(stateFolder());
    return {};
}

// Only the dbname entry is swapped, e.g. "... dbname=postgres" with "ocenki_test_42_1" becomes
// "... dbname=ocenki_test_42_1"; a string without a dbname entry comes back unchanged.
QString conninfo(const QString& database) {
    QString info = readState(QStringLiteral("conninfo"));
    static const QRegularExpression dbname(QStringLiteral("dbname=\\S+"));
    return info.replace(dbname, QStringLiteral("dbname=") + database);
}

// The third call in process 4321 makes "ocenki_test_4321_3"; dropping first clears any leftover
// database of that name.
QString createDatabase() {
    static int count = 0;
    const QString name = QStringLiteral("ocenki_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    auto engine = maintenance();
    // Each alone: neither runs inside a transaction block, which a script of several statements is.
    engine->executeScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    engine->executeScript(QStringLiteral("CREATE DATABASE %1").arg(name));
    return name;
}

void dropDatabase(const QString& name) {
    maintenance()->executeScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

void ensureRole(const QString& name, const QString& password) {
    try {
        maintenance()->executeScript(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name, password));
    } catch (const DbError&) {
        // made already, by an earlier test of the run
    }
}

// The script gets the "restart" command and the state folder; not finishing within two minutes, or
// a nonzero exit, ends the test process.
void restart() {
    QProcess script;
    script.start(QStringLiteral(OCENKI_SOURCE_DIR "/scripts/test-server"), {"restart", stateFolder()});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        qFatal("the test server did not restart: %s", script.readAllStandardError().constData());
}

} // namespace TestServer
