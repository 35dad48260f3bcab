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
constexpr int schemaVersion = 1;

// Opens spr.res of the given folder (the working directory by default) and checks its
// schema version. Creates nothing; throws DbError.
std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder = QString());

// The schema text every database file is built from.
QString schemaSql();

} // namespace DatabaseFile
