#include "DatabaseFile.h"

#include "DbError.h"
#include "Transaction.h"

#include <QDir>

#include <QFile>

namespace DatabaseFile {

namespace {

QString resourceText(const QString& name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::General, QStringLiteral("%1 is missing from the program's resources").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    auto engine = SqlCipherEngine::open(dir.filePath(fileName), password, SqlCipherEngine::OpenMode::ExistingFile);
    const int found = versionOf(*engine);
    if (found < oldestSchemaVersion || found > schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      QStringLiteral("schema version %1, expected %2").arg(found).arg(schemaVersion));
    return engine;
}

QString schemaSql() {
    QString sql = resourceText(QStringLiteral("schema.sql"));
    for (int version = oldestSchemaVersion + 1; version <= schemaVersion; ++version)
        sql += QLatin1Char('\n') + upgradeSql(version);
    return sql;
}

QString upgradeSql(int to) {
    return resourceText(QStringLiteral("schema-%1.sql").arg(to));
}

int versionOf(Engine& engine) {
    const ResultTable version = engine.select(QStringLiteral("PRAGMA user_version"), {});
    return version.rowCount ? static_cast<int>(version.columns[0].integer(0)) : 0;
}

int upgrade(Engine& engine) {
    const int found = versionOf(engine);
    if (found < oldestSchemaVersion || found > schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      QStringLiteral("schema version %1, expected %2").arg(found).arg(schemaVersion));
    Transaction transaction(engine);
    for (int version = found + 1; version <= schemaVersion; ++version)
        engine.executeScript(upgradeSql(version));
    transaction.commit();
    return found;
}

} // namespace DatabaseFile
