#pragma once

#include "SqlCipherEngine.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The one database file of the program: its name, its password and the schema version the
// program understands.
namespace DatabaseFile {

inline const QString fileName = QStringLiteral("spr.res");
inline const QByteArray password = QByteArrayLiteral("h3vK205n#61");
// The schema version this program makes; files of an earlier version down to the first still
// open, and `upgrade` brings them up to it.
constexpr int schemaVersion = 2;
constexpr int oldestSchemaVersion = 1;

// Opens spr.res of the given folder (the working directory by default) and checks its
// schema version. Creates nothing; throws DbError.
std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder = QString());

// Why the user will not be able to save to the open file (it, or its folder, may not be written
// by him), as a sentence naming the place; empty when he can.
QString writeProblem(const QString& folder, const SqlCipherEngine& engine);

// The schema text every database file is built from: the first version and every step after it.
QString schemaSql();

// The step that brings a database from version `to` - 1 to version `to`.
QString upgradeSql(int to);

// The schema version recorded in the database.
int versionOf(Engine& engine);

// Applies the steps from the database's version up to schemaVersion, all or none; returns the
// version it found.
int upgrade(Engine& engine);

} // namespace DatabaseFile
