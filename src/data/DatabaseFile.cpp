#include "DatabaseFile.h"

#include "DbError.h"
#include "Transaction.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace DatabaseFile {

namespace {

QString resourceText(const QString& name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::General, QStringLiteral("%1 is missing from the program's resources").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The tables a database of the given schema version has.
QStringList tablesOf(int version) {
    QStringList tables{"spr", "uch", "god", "disc", "napr", "proekt"};
    if (version >= 2)
        tables << "nastr";
    return tables;
}

std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    auto engine = SqlCipherEngine::open(dir.filePath(fileName), password, SqlCipherEngine::OpenMode::ExistingFile);
    const int found = versionOf(*engine);
    const ResultTable tables = engine->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"), {});
    QStringList present;
    for (int row = 0; row < tables.rowCount; ++row)
        present << tables.columns[0].text(row);
    if (found == 0 && present.isEmpty())
        throw DbError(DbError::Kind::Damaged, QStringLiteral("the file holds no tables (an empty file)"));
    if (found < oldestSchemaVersion || found > schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      QStringLiteral("schema version %1, expected %2").arg(found).arg(schemaVersion));
    for (const QString& table : tablesOf(found))
        if (!present.contains(table))
            throw DbError(DbError::Kind::Damaged, QStringLiteral("no such table: %1").arg(table));
    return engine;
}

QString writeProblem(const QString& folder, const SqlCipherEngine& engine) {
    const QString place =
        QDir::toNativeSeparators(QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath());
    if (engine.isReadOnly())
        return QStringLiteral(
                   "Файл базы данных %1 в папке «%2» открыт только для чтения: у вас нет права его изменять. "
                   "Просматривать данные можно, но сохранить изменения программа не сможет. "
                   "Попросите администратора дать вам право на запись в этот файл.")
            .arg(fileName, place);
    if (!QFileInfo(place).isWritable())
        return QStringLiteral("Папка «%1» с файлом базы данных закрыта для записи: программа не сможет сохранять "
                              "изменения (при каждом сохранении она создаёт рядом с файлом %2 временный файл). "
                              "Просматривать данные можно. Попросите администратора дать вам право на запись в эту "
                              "папку.")
            .arg(place, fileName);
    return {};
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
