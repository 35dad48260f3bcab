#pragma once

#include "data/DatabaseLocation.h"

#include <QString>
#include <QStringList>

// Where the program finds its database, as the administrator set it, the first found winning:
//   1. the option --server CONNINFO on the command line;
//   2. the key server=CONNINFO in the section [database] of ocenki.ini in the working directory;
//   3. otherwise the file spr.res in the working directory.
// CONNINFO is a libpq connection string or URI, so PGSERVICE, ~/.pg_service.conf, ~/.pgpass and
// sslmode work as PostgreSQL users expect.
namespace DatabaseSettings {

inline const QString iniFileName = QStringLiteral("ocenki.ini");

// `arguments` as QCoreApplication::arguments() gives them (the program's name first); options the
// settings do not know are left to others.
DatabaseLocation read(const QStringList& arguments);

bool helpRequested(const QStringList& arguments);

// What `ocenki --help` prints.
QString helpText();

} // namespace DatabaseSettings
