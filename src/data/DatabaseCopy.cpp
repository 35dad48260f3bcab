#include "DatabaseCopy.h"

#include "DatabaseCreator.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "RussianPlural.h"
#include "ServerKeptGrade.h"
#include "ServerSearchIndexes.h"
#include "TableTitles.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <algorithm>

namespace DatabaseCopy {

namespace {

// Every table of the schema, each after those it refers to.
const QStringList tables = DatabaseFile::tablesOf(DatabaseFile::schemaVersion);
const QStringList keyedTables{"spr", "uch", "god", "disc", "napr", "proekt", "journal"};
// The most parameters one INSERT carries (the server takes up to 65535).
constexpr int parametersPerInsert = 30000;

bool hasTable(Engine& engine, const QString& table) {
    const QString sql = engine.dialect() == Engine::Dialect::PostgreSQL
                            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = :t AND relkind = 'r' "
                                             "AND relnamespace = current_schema()::regnamespace")
                            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :t");
    return engine.select(sql, {{"t", table}}).columns[0].integer(0) > 0;
}

qint64 count(Engine& engine, const QString& table) {
    return engine.select(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}).columns[0].integer(0);
}

void insertRows(Engine& target, const QString& table, const ResultTable& rows) {
    const int columns = static_cast<int>(rows.names.size());
    const int perStatement = std::max(1, parametersPerInsert / std::max(1, columns));
    for (int first = 0; first < rows.rowCount; first += perStatement) {
        const int last = std::min(rows.rowCount, first + perStatement);
        QStringList tuples;
        Params params;
        for (int row = first; row < last; ++row) {
            QStringList names;
            for (int c = 0; c < columns; ++c) {
                const QString name = QStringLiteral("r%1c%2").arg(row - first).arg(c);
                names << QLatin1Char(':') + name;
                params.insert(name, rows.columns[static_cast<size_t>(c)].value(row));
            }
            tuples << QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        target.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                           .arg(table, rows.names.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                       params);
    }
}

// The highest key the source ever gave per table: a file's AUTOINCREMENT remembers keys of rows
// deleted since, and the target must not give them again either.
qint64 highestKey(Engine& source, const QString& table) {
    qint64 highest =
        source.select(QStringLiteral("SELECT coalesce(max(id), 0) FROM %1").arg(table), {}).columns[0].integer(0);
    if (source.dialect() == Engine::Dialect::SQLite && hasTable(source, QStringLiteral("sqlite_sequence"))) {
        const ResultTable seq = source.select("SELECT seq FROM sqlite_sequence WHERE name = :t", {{"t", table}});
        if (seq.rowCount && !seq.columns[0].isNull(0))
            highest = std::max(highest, seq.columns[0].integer(0));
    }
    return highest;
}

void advanceKeys(Engine& target, const QString& table, qint64 highest) {
    if (target.dialect() != Engine::Dialect::PostgreSQL)
        return; // a file's AUTOINCREMENT follows the keys by itself
    target.select(highest > 0 ? "SELECT setval(pg_get_serial_sequence(:t, 'id'), :n, true)"
                              : "SELECT setval(pg_get_serial_sequence(:t, 'id'), 1, false)",
                  {{"t", table}, {"n", highest}});
}

QByteArray cellText(const QVariant& value) {
    if (value.isNull())
        return QByteArrayLiteral("N");
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return 'I' + QByteArray::number(value.toLongLong());
    case QMetaType::Double:
        return 'R' + QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return 'T' + value.toString().toUtf8();
    }
}

} // namespace

TableCopy summary(Engine& engine, const QString& table) {
    const ResultTable rows = engine.select(QStringLiteral("SELECT * FROM %1").arg(table), {});
    std::vector<QByteArray> lines(static_cast<size_t>(rows.rowCount));
    for (int row = 0; row < rows.rowCount; ++row) {
        QByteArray& line = lines[static_cast<size_t>(row)];
        for (int c = 0; c < rows.names.size(); ++c) {
            if (ServerKeptGrade::isKeptColumn(table, rows.names[c]) ||
                ServerSearchIndexes::isKeptColumn(table, rows.names[c]))
                continue; // derived from the row, not copied
            const QByteArray cell = cellText(rows.columns[static_cast<size_t>(c)].value(row));
            line += rows.names[c].toUtf8() + '=' + QByteArray::number(cell.size()) + ':' + cell + ';';
        }
    }
    std::sort(lines.begin(), lines.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& line : lines)
        hash.addData(line + '\n');
    return {table, rows.rowCount, hash.result().toHex()};
}

QList<TableCopy> copy(Engine& source, Engine& target, const Journal::Author& author) {
    DatabaseFile::checkVersion(source);
    Transaction transaction(target);
    const int targetVersion = DatabaseFile::versionOf(target);
    if (targetVersion == 0) {
        if (target.dialect() == Engine::Dialect::PostgreSQL && !DatabaseCreator::serverDatabaseIsEmpty(target))
            throw DbError(
                DbError::Kind::General,
                QStringLiteral("в базе данных на сервере есть таблицы другой программы; ничего не скопировано"));
        target.executeScript(DatabaseFile::schemaSql(target.dialect()));
    } else if (targetVersion != DatabaseFile::schemaVersion) {
        throw DbError(DbError::Kind::UnknownSchema,
                      QStringLiteral("база данных на сервере версии %1, программа работает с версией %2; ничего не "
                                     "скопировано")
                          .arg(targetVersion)
                          .arg(DatabaseFile::schemaVersion));
    }
    for (const QString& table : tables)
        if (const qint64 rows = count(target, table); rows > 0)
            throw DbError(DbError::Kind::General,
                          QStringLiteral("в базе данных на сервере уже есть данные (таблица «%1»: %2); ничего не "
                                         "скопировано")
                              .arg(TableTitles::of(table),
                                   RussianPlural::count(rows, QStringLiteral("запись"), QStringLiteral("записи"),
                                                        QStringLiteral("записей"))));

    QList<TableCopy> copied;
    for (const QString& table : tables) {
        if (!hasTable(source, table))
            continue; // an older schema without this table: it stays empty
        insertRows(target, table, source.select(QStringLiteral("SELECT * FROM %1").arg(table), {}));
        if (keyedTables.contains(table))
            advanceKeys(target, table, highestKey(source, table));
        const TableCopy there = summary(target, table);
        const TableCopy here = summary(source, table);
        if (here.rows != there.rows || here.checksum != there.checksum)
            throw DbError(DbError::Kind::General,
                          QStringLiteral("таблица «%1» после копирования отличается (записей: %2, контрольная "
                                         "сумма %3; на сервере: записей %4, контрольная сумма %5); ничего не "
                                         "скопировано")
                              .arg(TableTitles::of(table))
                              .arg(here.rows)
                              .arg(QString::fromLatin1(here.checksum))
                              .arg(there.rows)
                              .arg(QString::fromLatin1(there.checksum)));
        copied << there;
    }
    Journal::append(target, {author, QStringLiteral("copy"), {}, {}, {}});
    transaction.commit();
    return copied;
}

} // namespace DatabaseCopy
