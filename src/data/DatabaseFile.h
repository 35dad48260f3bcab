#pragma once

#include "DatabaseLocation.h"
#include "Engine.h"
#include "Journal.h"
#include "SqlCipherEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// The program's database: the file's name and password, and the schema version the program
// understands, on either engine.
namespace DatabaseFile {

inline const QString fileName = QStringLiteral("spr.res");
inline const QByteArray password = QByteArrayLiteral("h3vK205n#61");
// The schema version this program makes; databases of an earlier version down to the first still
// open, and `upgrade` brings them up to it.
constexpr int schemaVersion = 6;
constexpr int oldestSchemaVersion = 1;

// Opens spr.res of the given folder (the working directory by default) and checks its
// schema version. Creates nothing; throws DbError. (openDatabase opens a server as well.)
std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder = QString());

// Why the user will not be able to save to the database at `location` (the file, or its folder,
// may not be written by him), as a sentence naming the place; empty when he can, and on a server.
QString writeProblem(const DatabaseLocation& location, const Engine& engine);

// The schema text every database is built from, in the engine's dialect: the first version and
// every step after it (a server database also gets its collation and version table first).
QString schemaSql(Engine::Dialect dialect = Engine::Dialect::SQLite);

// The step that brings a database from version `to` - 1 to version `to`.
QString upgradeSql(int to, Engine::Dialect dialect = Engine::Dialect::SQLite);

// The stored rows that break a rule the database keeps from version 4 on (StoredRules), one line
// each; empty for a database older than version 3, whose rows `upgrade` judges on its way.
QStringList rowsBreakingRules(Engine& engine);

// The sentence by which `upgrade` refuses a database holding such rows, with their list.
QString rulesRefusal(const QStringList& broken);

// The tables a database of the given schema version has, each after those it refers to.
QStringList tablesOf(int version);

// The schema version recorded in the database; 0 when it holds none (no schema of this program).
int versionOf(Engine& engine);

// Throws DbError(UnknownSchema) unless the database's version is one this program opens, and
// DbError(Damaged) for a file that is empty or lacks a table of its version.
void checkVersion(Engine& engine);

// Applies the steps from the database's version up to schemaVersion and hashes passwords stored as
// typed, all or none, the journal's "upgrade" entry by `author` with them; returns the version it
// found. Refuses (DbError::Kind::InputRefused, the rows listed) and changes nothing while a stored
// row breaks a rule the new version keeps.
int upgrade(Engine& engine, const Journal::Author& author = Journal::adminTool());

} // namespace DatabaseFile
