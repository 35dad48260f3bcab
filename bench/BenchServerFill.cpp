#include "BenchServerFill.h"

#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/PostgresEngine.h"
#include "data/ServerKeptGrade.h"
#include "data/ServerSearchIndexes.h"
#include "data/SqlCipherEngine.h"
#include "data/Transaction.h"

#include <QByteArray>
#include <QStringList>
#include <libpq-fe.h>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

const QStringList keyedTables{"spr", "uch", "god", "disc", "napr", "proekt", "journal"};

[[noreturn]] void fail(const QString& what, const char* engineText) {
    throw DbError(DbError::Kind::General, what + ": " + QString::fromUtf8(engineText));
}

// One cell in COPY's text format: \N for null, the characters COPY reads as separators escaped.
void appendCell(QByteArray& line, sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        line += "\\N";
        return;
    case SQLITE_INTEGER:
        line += QByteArray::number(sqlite3_column_int64(row, column));
        return;
    case SQLITE_FLOAT:
        line += QByteArray::number(sqlite3_column_double(row, column), 'g', 17);
        return;
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(row, column)),
                               sqlite3_column_bytes(row, column));
        line += "\\\\x" + bytes.toHex();
        return;
    }
    default:
        break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int size = sqlite3_column_bytes(row, column);
    for (int k = 0; k < size; ++k) {
        switch (text[k]) {
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            line += text[k];
        }
    }
}

bool fileHasTable(sqlite3* file, const QString& table) {
    sqlite3_stmt* probe = nullptr;
    const QByteArray sql = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='" + table.toUtf8() + "'";
    if (sqlite3_prepare_v2(file, sql.constData(), -1, &probe, nullptr) != SQLITE_OK)
        fail(table, sqlite3_errmsg(file));
    const bool found = sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    return found;
}

void copyTable(sqlite3* file, PGconn* server, const QString& table) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(file, QByteArray("SELECT * FROM " + table.toUtf8()).constData(), -1, &raw, nullptr) !=
        SQLITE_OK)
        fail(table, sqlite3_errmsg(file));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> rows(raw, sqlite3_finalize);
    const int columns = sqlite3_column_count(raw);
    QByteArrayList names;
    for (int c = 0; c < columns; ++c)
        names << QByteArray(sqlite3_column_name(raw, c));
    PGresult* started =
        PQexec(server, QByteArray("COPY " + table.toUtf8() + " (" + names.join(',') + ") FROM STDIN").constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying)
        fail(table, PQerrorMessage(server));
    QByteArray chunk;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                chunk += '\t';
            appendCell(chunk, raw, c);
        }
        chunk += '\n';
        if (chunk.size() >= (1 << 20)) {
            if (PQputCopyData(server, chunk.constData(), static_cast<int>(chunk.size())) != 1)
                fail(table, PQerrorMessage(server));
            chunk.clear();
        }
    }
    if (step != SQLITE_DONE)
        fail(table, sqlite3_errmsg(file));
    if ((!chunk.isEmpty() && PQputCopyData(server, chunk.constData(), static_cast<int>(chunk.size())) != 1) ||
        PQputCopyEnd(server, nullptr) != 1)
        fail(table, PQerrorMessage(server));
    bool ok = true;
    while (PGresult* result = PQgetResult(server)) {
        ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok)
        fail(table, PQerrorMessage(server));
}

} // namespace

void BenchServerFill::copy(SqlCipherEngine& file, PostgresEngine& server) {
    Transaction transaction(server);
    server.executeScript(DatabaseFile::schemaSql(Engine::Dialect::PostgreSQL));
    server.executeScript("SET LOCAL session_replication_role = replica");
    for (const QString& table : DatabaseFile::tablesOf(DatabaseFile::schemaVersion)) {
        if (!fileHasTable(file.handle(), table))
            continue;
        copyTable(file.handle(), server.handle(), table);
        if (keyedTables.contains(table))
            server.select(
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), max(id)) FROM %1").arg(table), {});
    }
    // The rows came without their triggers: what the server keeps derived from them is made here.
    server.executeScript(ServerKeptGrade::fillScript() + ServerSearchIndexes::fillScript());
    transaction.commit();
}
