#pragma once

#include "data/DatabaseLocation.h"

#include <QString>
#include <QStringList>

// Where the program finds its database, as the administrator set it. The first source that names a
// database wins:
//   1. the command line: --server CONNINFO, or --database DIR (the folder of spr.res);
//   2. ocenki.ini in the working directory;
//   3. the user's ocenki.ini (~/.config/ocenki/ocenki.ini);
//   4. the computer's /etc/ocenki/ocenki.ini, which a technician fills once for all users;
//   5. otherwise the file spr.res in the working directory.
// In an ocenki.ini the section [database] holds server=CONNINFO or dir=PATH (server first when
// both stand there; a relative PATH is taken from the ini file's folder). CONNINFO is a libpq
// connection string or URI, so PGSERVICE, ~/.pg_service.conf, ~/.pgpass and sslmode work as
// PostgreSQL users expect. timeout=SECONDS in the same section bounds the wait for a server's
// answer (10 seconds unless set).
namespace DatabaseSettings {

inline constexpr int defaultAnswerTimeoutMs = 10000;

inline const QString iniFileName = QStringLiteral("ocenki.ini");

// The ini files read, highest first (an empty path is skipped).
struct IniFiles {
    QString workingDirectory;
    QString user;
    QString system;
};
IniFiles standardIniFiles();

// The database chosen, and where the choice came from, in words for the About window and --help.
struct Choice {
    DatabaseLocation location;
    QString source;
};

// `arguments` as QCoreApplication::arguments() gives them (the program's name first); options the
// settings do not know are left to others.
Choice choose(const QStringList& arguments, const IniFiles& files = standardIniFiles());
inline DatabaseLocation read(const QStringList& arguments) {
    return choose(arguments).location;
}

// What the command line asks for instead of the program.
enum class Request { Run, Help, Version };
Request request(const QStringList& arguments);

// What `ocenki --help` and `ocenki --version` print.
QString helpText(const QStringList& arguments);
QString versionText();

} // namespace DatabaseSettings
