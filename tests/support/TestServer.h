#pragma once

#include <QString>
#include <QTest>

// The throwaway PostgreSQL cluster that ctest starts for the server variants of the suites
// (scripts/test-server; CTest fixture "test_server"). A suite runs as its server variant when
// OCENKI_TEST_SERVER names the cluster's state folder.
namespace TestServer {

// This run is a server variant.
bool requested();
// Why the server variant cannot run (the cluster did not start); empty when it can.
QString unavailableReason();
// The superuser's connection string to a database of the cluster.
QString conninfo(const QString& database = QStringLiteral("postgres"));
// A new empty database of a unique name; dropDatabase removes it with any connections still on it.
QString createDatabase();
void dropDatabase(const QString& name);
// A role that signs in with the password (made once per cluster).
void ensureRole(const QString& name, const QString& password);
// Restarts the server: every open connection breaks.
void restart();

} // namespace TestServer

// In initTestCase of a suite that has a server variant: that variant reports itself skipped, with
// the reason, when the cluster could not be started.
#define SKIP_UNLESS_TEST_SERVER_READY()                                                                                \
    do {                                                                                                               \
        if (TestServer::requested() && !TestServer::unavailableReason().isEmpty())                                     \
            QSKIP(qPrintable(TestServer::unavailableReason()));                                                        \
    } while (false)

// In initTestCase of a suite that only runs against a server.
#define REQUIRE_TEST_SERVER()                                                                                          \
    do {                                                                                                               \
        if (!TestServer::requested())                                                                                  \
            QSKIP("needs the test server: run through ctest, which starts one (OCENKI_TEST_SERVER is not set)");       \
        SKIP_UNLESS_TEST_SERVER_READY();                                                                               \
    } while (false)
