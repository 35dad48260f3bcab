#include "SqlCipherEngine.h"

#include "CachedRussianOrder.h"
#include "DatasetFilter.h"
#include "DbError.h"
#include "Journal.h"
#include "StoredRules.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace {

// What an engine code means; `opened` tells a failure of a statement on an open file from one
// of the opening itself (where a missing file and a wrong key show).
DbError::Kind kindOf(int code, bool opened) {
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        // Once the file is open, what cannot be opened is the journal beside it: the folder
        // does not let this user create files.
        return opened ? DbError::Kind::ReadOnly : DbError::Kind::FileMissing;
    case SQLITE_READONLY:
        return DbError::Kind::ReadOnly;
    case SQLITE_NOTADB:
        return opened ? DbError::Kind::Damaged : DbError::Kind::WrongPassword;
    case SQLITE_CORRUPT:
        return DbError::Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Busy;
    default:
        return DbError::Kind::General;
    }
}

DbError::Constraint constraintOf(int extendedCode) {
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return DbError::Constraint::ForeignKey;
    case SQLITE_CONSTRAINT_CHECK:
        return DbError::Constraint::Check;
    case SQLITE_CONSTRAINT_NOTNULL:
        return DbError::Constraint::NotNull;
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return DbError::Constraint::Unique;
    default:
        return DbError::Constraint::None;
    }
}

DbError errorOf(int code, const QString& text, bool opened) {
    // A rule's trigger aborts the write with the rule's name as the whole message; so does the
    // journal's, which refuses any change of an entry.
    if (code == SQLITE_CONSTRAINT_TRIGGER && (StoredRules::find(text) || text == Journal::fixedRule))
        return DbError::ruleBroken(text, text, code);
    return DbError(kindOf(code, opened), text, code, constraintOf(code));
}

// The collation "RU": Russian alphabetical order for the lists the program sorts by name, with the
// sort keys of the connection's own cache.
int compareRussian(void* order, int lengthA, const void* a, int lengthB, const void* b) {
    return static_cast<CachedRussianOrder*>(order)->compareUtf8(QByteArrayView(static_cast<const char*>(a), lengthA),
                                                                QByteArrayView(static_cast<const char*>(b), lengthB));
}

// ocenki_fold(text): the text as a list's search compares it (letter case folded, Ё as Е), so that
// the engine filters a long list as the program filters a short one in memory.
void foldText(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QByteArray folded = DatasetFilter::folded(QString::fromUtf8(bytes, sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementReset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_;
};

} // namespace

std::unique_ptr<SqlCipherEngine> SqlCipherEngine::open(const QString& path, const QByteArray& key, OpenMode mode) {
    // Never create a file by accident: without CREATE a missing file is an error. A connection is
    // used by one thread at a time (it may be made on one and used on another), so SQLite need not
    // lock it at every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateFile)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw errorOf(rc, text, false);
    }
    std::unique_ptr<SqlCipherEngine> engine(new SqlCipherEngine(db));
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_busy_handler(db, &SqlCipherEngine::onBusy, engine.get());
    sqlite3_create_collation(db, "RU", SQLITE_UTF8, &engine->russianOrder_, compareRussian);
    sqlite3_create_function(db, "ocenki_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldText, nullptr,
                            nullptr);
    // A wrong key only shows at the first read, as "file is not a database".
    engine->executeScript(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
    engine->executeScript(QStringLiteral("PRAGMA foreign_keys=ON;"));
    // Every page read is decrypted; a cache that holds the file whole keeps a second scan of the
    // projects (the start-up opens two lists over them) from decrypting again.
    engine->executeScript(QStringLiteral("PRAGMA cache_size=-%1;").arg(cacheKibFor(QFileInfo(path).size())));
    engine->opened_ = true;
    return engine;
}

SqlCipherEngine::SqlCipherEngine(sqlite3* db) : db_(db) {}

qint64 SqlCipherEngine::cacheKibFor(qint64 fileBytes) {
    constexpr qint64 smallest = 2048; // SQLite's own default
    constexpr qint64 largest = 131072;
    return std::clamp(fileBytes / 1024 + fileBytes / 10240, smallest, largest);
}

ChangeMark SqlCipherEngine::changeMark() {
    const ResultTable version = select(QStringLiteral("PRAGMA data_version"), {});
    return {QByteArray::number(version.rowCount ? version.columns[0].integer(0) : -1), ownWrites()};
}

SqlCipherEngine::~SqlCipherEngine() {
    for (sqlite3_stmt* stmt : std::as_const(statements_))
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqlCipherEngine::fail(int code) const {
    const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
    const int extended = sqlite3_extended_errcode(db_);
    throw errorOf(extended ? extended : code, text, opened_);
}

sqlite3_stmt* SqlCipherEngine::prepared(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = statements_.value(sql);
    if (!stmt) {
        // Full: the statements not running now go (every statement runs to its end before the next
        // is prepared, so none should be running).
        if (statements_.size() >= keptStatements)
            for (auto it = statements_.begin(); it != statements_.end();) {
                if (sqlite3_stmt_busy(*it)) {
                    ++it;
                    continue;
                }
                sqlite3_finalize(*it);
                it = statements_.erase(it);
            }
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        statements_.insert(sql, stmt);
    }
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        const QString name = rawName ? QString::fromUtf8(rawName + 1) : QString();
        const auto given = params.constFind(name);
        if (given == params.constEnd())
            throw DbError(DbError::Kind::General, QStringLiteral("parameter :%1 has no value").arg(name));
        const QVariant& value = *given;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, i, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, i, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, i, value.toDouble());
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_text16(stmt, i, value.toDate().toString(Qt::ISODate).utf16(), -1, SQLITE_TRANSIENT);
                break;
            default: {
                const QString text = value.toString();
                rc = sqlite3_bind_text16(stmt, i, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
    return stmt;
}

ResultTable SqlCipherEngine::select(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = prepared(sql, params);
    const WaitEnd waitEnd{*this};
    StatementReset reset(stmt);
    ResultTable table;
    const int columns = sqlite3_column_count(stmt);
    table.columns.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        table.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            ColumnStore& column = table.columns[static_cast<size_t>(c)];
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                column.appendInteger(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                column.appendReal(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                column.appendNull();
                break;
            default: {
                // As the file stores it: converting every cell to UTF-16 would cost more than
                // converting each distinct text once.
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                column.appendTextUtf8(QByteArrayView(bytes, sqlite3_column_bytes(stmt, c)));
            }
            }
        }
        ++table.rowCount;
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    for (ColumnStore& column : table.columns)
        column.shrinkToFit();
    return table;
}

int SqlCipherEngine::execute(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = prepared(sql, params);
    noteOwnWrite();
    const WaitEnd waitEnd{*this};
    StatementReset reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return sqlite3_changes(db_);
}

void SqlCipherEngine::executeScript(const QString& sql) {
    noteOwnWrite();
    char* message = nullptr;
    const WaitEnd waitEnd{*this};
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        const int extended = sqlite3_extended_errcode(db_);
        throw errorOf(extended ? extended : rc, text, opened_);
    }
}

bool SqlCipherEngine::isReadOnly() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

void SqlCipherEngine::interrupt() {
    interrupted_ = true;
    sqlite3_interrupt(db_);
}

qint64 SqlCipherEngine::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

void SqlCipherEngine::begin() {
    beginTransactionWrites();
    try {
        executeScript(QStringLiteral("BEGIN IMMEDIATE;"));
    } catch (...) {
        endTransactionWrites();
        throw;
    }
}

void SqlCipherEngine::commit() {
    try {
        executeScript(QStringLiteral("COMMIT;"));
    } catch (...) {
        // A commit the file was too busy for leaves the transaction open, to be tried again.
        if (sqlite3_get_autocommit(db_))
            endTransactionWrites();
        throw;
    }
    endTransactionWrites();
}

void SqlCipherEngine::rollback() {
    // A statement that failed may have ended the transaction already; there is nothing to undo then.
    try {
        if (!sqlite3_get_autocommit(db_))
            executeScript(QStringLiteral("ROLLBACK;"));
    } catch (...) {
        if (sqlite3_get_autocommit(db_))
            endTransactionWrites();
        throw;
    }
    endTransactionWrites();
}

void SqlCipherEngine::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
}

int SqlCipherEngine::onBusy(void* context, int attempt) {
    auto* engine = static_cast<SqlCipherEngine*>(context);
    if (engine->busyTimeoutMs_ <= 0 || engine->interrupted_)
        return 0; // asked not to wait at all, or to stop
    if (attempt == 0) {
        engine->waitTimer_.start();
        if (!engine->waiting_) {
            engine->waiting_ = true;
            engine->notifyWaiting(true);
        }
    }
    // Short sleeps first, so that a lock held for a moment costs only a moment.
    static constexpr int pauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const qint64 remaining = engine->busyTimeoutMs_ - engine->waitTimer_.elapsed();
    if (remaining <= 0)
        return 0;
    const int pause = pauses[std::min<size_t>(static_cast<size_t>(attempt), std::size(pauses) - 1)];
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(pause, remaining)));
    return 1;
}

SqlCipherEngine::WaitEnd::~WaitEnd() {
    if (engine.waiting_) {
        engine.waiting_ = false;
        engine.notifyWaiting(false);
    }
}
