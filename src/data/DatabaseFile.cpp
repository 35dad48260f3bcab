#include "DatabaseFile.h"

#include "ClientRole.h"
#include "DatabaseLocation.h"
#include "DbError.h"
#include "Journal.h"
#include "PlainPasswords.h"
#include "PostgresDialect.h"
#include "ServerChangeCounter.h"
#include "ServerKeptGrade.h"
#include "ServerOwnerFunctions.h"
#include "ServerSearchIndexes.h"
#include "ServerSessions.h"
#include "ServerWriteRules.h"
#include "StoredRules.h"
#include "TableTitles.h"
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
        throw DbError(DbError::Kind::General, QStringLiteral("в программе нет её ресурса %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

QString inDialect(const QString& sqliteScript, Engine::Dialect dialect) {
    return dialect == Engine::Dialect::PostgreSQL ? PostgresDialect::schemaScript(sqliteScript) : sqliteScript;
}

QStringList tablesIn(Engine& engine) {
    const ResultTable tables = engine.select(
        engine.dialect() == Engine::Dialect::PostgreSQL
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"),
        {});
    QStringList present;
    for (int row = 0; row < tables.rowCount; ++row)
        present << tables.columns[0].text(row);
    return present;
}

} // namespace

QStringList tablesOf(int version) {
    QStringList tables{"spr", "uch", "god", "disc", "napr", "proekt"};
    if (version >= 2)
        tables << "nastr";
    if (version >= 5)
        tables << "journal";
    if (version >= 6)
        tables << "zapros";
    return tables;
}

std::unique_ptr<SqlCipherEngine> openExisting(const QString& folder) {
    const QDir dir = DatabaseLocation::directoryOf(folder);
    auto engine = SqlCipherEngine::open(dir.filePath(fileName), password, SqlCipherEngine::OpenMode::ExistingFile);
    checkVersion(*engine);
    return engine;
}

QString writeProblem(const DatabaseLocation& location, const Engine& engine) {
    const auto* file = dynamic_cast<const SqlCipherEngine*>(&engine);
    if (location.isServer() || !file)
        return {};
    const QString place = QDir::toNativeSeparators(location.directory().absolutePath());
    if (file->isReadOnly())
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

QString schemaSql(Engine::Dialect dialect) {
    QString sql = inDialect(resourceText(QStringLiteral("schema.sql")), dialect);
    for (int version = oldestSchemaVersion + 1; version <= schemaVersion; ++version)
        sql += QLatin1Char('\n') + upgradeSql(version, dialect);
    if (dialect == Engine::Dialect::PostgreSQL)
        return resourceText(QStringLiteral("schema-server.sql")) + QLatin1Char('\n') + sql;
    return sql;
}

QString upgradeSql(int to, Engine::Dialect dialect) {
    QString sql = inDialect(resourceText(QStringLiteral("schema-%1.sql").arg(to)), dialect);
    if (to == StoredRules::sinceVersion)
        sql += StoredRules::makeScript(dialect);
    if (to == ServerChangeCounter::sinceVersion && dialect == Engine::Dialect::PostgreSQL)
        sql += ServerChangeCounter::makeScript();
    if (to == ServerOwnerFunctions::sinceVersion && dialect == Engine::Dialect::PostgreSQL)
        sql += ServerOwnerFunctions::makeScript();
    if (to == Journal::sinceVersion)
        sql += Journal::protectionScript(dialect);
    if (to == ServerSessions::sinceVersion && dialect == Engine::Dialect::PostgreSQL)
        sql += ServerSessions::makeScript() + ServerWriteRules::makeScript();
    if (to == ServerSearchIndexes::sinceVersion && dialect == Engine::Dialect::PostgreSQL)
        sql += ServerSearchIndexes::makeScript();
    if (to == ServerKeptGrade::sinceVersion && dialect == Engine::Dialect::PostgreSQL)
        sql += ServerKeptGrade::makeScript();
    return sql;
}

QStringList rowsBreakingRules(Engine& engine) {
    // The rules judge the columns of version 3 (the third expert's); an older database is judged
    // by `upgrade` once its earlier steps are made.
    return versionOf(engine) >= StoredRules::sinceVersion - 1 ? StoredRules::violations(engine) : QStringList();
}

QString rulesRefusal(const QStringList& broken) {
    return QStringLiteral("База данных не обновлена и не изменена: записанные в ней строки нарушают правила, которые "
                          "новая версия схемы будет соблюдать сама. Исправьте эти строки и повторите ocenki-db "
                          "upgrade:\n") +
           broken.join(QLatin1Char('\n'));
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
    const QStringList present = tablesIn(engine);
    if (found == 0 && present.isEmpty() && engine.dialect() == Engine::Dialect::SQLite)
        throw DbError(DbError::Kind::Damaged, QStringLiteral("в файле нет ни одной таблицы (пустой файл)"));
    if (found < oldestSchemaVersion || found > schemaVersion)
        throw DbError(DbError::Kind::UnknownSchema,
                      found == 0 ? QStringLiteral("в базе данных нет схемы этой программы")
                                 : QStringLiteral("версия схемы базы данных %1, программа работает с версией %2")
                                       .arg(found)
                                       .arg(schemaVersion));
    for (const QString& table : tablesOf(found))
        if (!present.contains(table))
            throw DbError(DbError::Kind::Damaged,
                          QStringLiteral("в базе данных нет таблицы «%1»").arg(TableTitles::of(table)));
}

int upgrade(Engine& engine, const Journal::Author& author) {
    const int found = versionOf(engine);
    checkVersion(engine);
    Transaction transaction(engine);
    for (int version = found + 1; version <= schemaVersion; ++version) {
        // The rules are added only to rows that keep them: a row that breaks one is for the
        // administrator to correct, not for the upgrade to guess; nothing is changed till then.
        if (version == StoredRules::sinceVersion)
            if (const QStringList broken = StoredRules::violations(engine); !broken.isEmpty())
                throw DbError(DbError::Kind::InputRefused, rulesRefusal(broken));
        engine.executeScript(upgradeSql(version, engine.dialect()));
    }
    // A server database made at this version before its search indexes were part of it gets them.
    if (found >= ServerSearchIndexes::sinceVersion && ServerSearchIndexes::missing(engine))
        engine.executeScript(ServerSearchIndexes::makeScript());
    // So does one made before its projects' grades were kept in their rows.
    if (found >= ServerKeptGrade::sinceVersion && ServerKeptGrade::missing(engine))
        engine.executeScript(ServerKeptGrade::makeScript());
    // Passwords kept as typed by an earlier version are hashed; a server then checks them itself.
    if (engine.dialect() == Engine::Dialect::PostgreSQL)
        engine.executeScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto;"));
    const int hashed = PlainPasswords::hashAll(engine);
    if (found < schemaVersion || hashed > 0)
        Journal::append(engine, {author, QStringLiteral("upgrade"), {}, {}, {}});
    // The program's own roles get what the new version adds for them.
    if (engine.dialect() == Engine::Dialect::PostgreSQL && found < schemaVersion)
        for (const QString& role : ClientRole::grantedRoles(engine))
            engine.executeScript(ClientRole::grantScript(role));
    transaction.commit();
    return found;
}

} // namespace DatabaseFile
