#include "DatabaseFile.h"

#include "DbError.h"

#include <QDir>

#include <QFile>

namespace DatabaseFile {

std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    auto engine = SqlCipherEngine::open(dir.filePath(fileName), password, SqlCipherEngine::OpenMode::ExistingFile);
    const ResultTable version = engine->select(QStringLiteral("PRAGMA user_version"), {});
    const int found = version.rowCount ? static_cast<int>(version.columns[0].integer(0)) : 0;
    if (found != schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      QStringLiteral("schema version %1, expected %2").arg(found).arg(schemaVersion));
    return engine;
}

QString schemaSql() {
    QFile file(QStringLiteral(":/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::General, QStringLiteral("schema.sql is missing from the program's resources"));
    return QString::fromUtf8(file.readAll());
}

} // namespace DatabaseFile
