#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's queries are written once, in the SQL both engines accept, with the few forms only
// SQLite knows; this turns them into what a PostgreSQL server takes.
namespace PostgresDialect {

// One statement as the server takes it.
struct Statement {
    QByteArray sql;      // UTF-8, parameters as $1, $2, …
    QStringList params;  // the name of $1, $2, … (a name used twice keeps one number)
    bool insert = false; // an INSERT that leaves the key to the server: it returns the new key
};

// Named parameters ":p1" become "$1"; names in square brackets ("proekt.[oc_e1]") become quoted
// names; an INSERT into a keyed table that names no column "id" gets "RETURNING id", so that the new
// key can be read.
// Texts in quotes and comments are left as they are.
Statement statement(const QString& sql);

// A schema script of the database file made into the server's: keys "INTEGER PRIMARY KEY
// AUTOINCREMENT" become identity columns (never reused, as AUTOINCREMENT keys), and "PRAGMA
// user_version = N" becomes the row of the table schema_version.
QString schemaScript(const QString& sqliteScript);

} // namespace PostgresDialect
