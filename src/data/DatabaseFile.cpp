#include "DatabaseFile.h"

#include "DbError.h"
#include "PostgresDialect.h"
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

QString inDialect(const QString& sqliteScript, Engine::Dialect dialect) {
    return dialect == Engine::Dialect::PostgreSQL ? PostgresDialect::schemaScript(sqliteScript) : sqliteScript;
}

} // namespace

std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    auto engine = SqlCipherEngine::open(dir.filePath(fileName), password, SqlCipherEngine::OpenMode::ExistingFile);
    checkVersion(*engine);
    return engine;
}

QString schemaSql(Engine::Dialect dialect) {
    QString sql = resourceText(QStringLiteral("schema.sql"));
    for (int version = oldestSchemaVersion + 1; version <= schemaVersion; ++version)
        sql += QLatin1Char('\n') + resourceText(QStringLiteral("schema-%1.sql").arg(version));
    if (dialect == Engine::Dialect::PostgreSQL)
        return resourceText(QStringLiteral("schema-server.sql")) + QLatin1Char('\n') + inDialect(sql, dialect);
    return sql;
}

QString upgradeSql(int to, Engine::Dialect dialect) {
    return inDialect(resourceText(QStringLiteral("schema-%1.sql").arg(to)), dialect);
}

int versionOf(Engine& engine) {
    if (engine.dialect() == Engine::Dialect::PostgreSQL) {
        // Asked first, so that a database without the table is not an error that aborts a transaction.
        const ResultTable known = engine.select(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL"), {});
        if (!known.rowCount || !known.columns[0].integer(0))
            return 0;
        const ResultTable version = engine.select(QStringLiteral("SELECT max(version) FROM schema_version"), {});
        return version.rowCount && !version.columns[0].isNull(0) ? static_cast<int>(version.columns[0].integer(0)) : 0;
    }
    const ResultTable version = engine.select(QStringLiteral("PRAGMA user_version"), {});
    return version.rowCount ? static_cast<int>(version.columns[0].integer(0)) : 0;
}

void checkVersion(Engine& engine) {
    const int found = versionOf(engine);
    if (found < oldestSchemaVersion || found > schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      found == 0 ? QStringLiteral("the database holds no schema of this program")
                                 : QStringLiteral("schema version %1, expected %2").arg(found).arg(schemaVersion));
}

int upgrade(Engine& engine) {
    const int found = versionOf(engine);
    checkVersion(engine);
    Transaction transaction(engine);
    for (int version = found + 1; version <= schemaVersion; ++version)
        engine.executeScript(upgradeSql(version, engine.dialect()));
    transaction.commit();
    return found;
}

} // namespace DatabaseFile
