#include "PostgresEngine.h"

#include "DbError.h"
#include "Journal.h"
#include "ServerChangeCounter.h"
#include "StoredRules.h"

#include <QDate>
#include <QElapsedTimer>

#include <cerrno>
#include <charconv>
#include <exception>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace {

// How a column of the server's result is stored: as the file's engine yields the same select.
enum class Storage { Integer, Real, Numeric, Boolean, Text };

// Type numbers of the server's built-in types (pg_type.oid; fixed for every server).
Storage storageOf(Oid type) {
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return Storage::Integer;
    case 700: // float4
    case 701: // float8
        return Storage::Real;
    case 1700: // numeric
        return Storage::Numeric;
    case 16: // bool
        return Storage::Boolean;
    default:
        return Storage::Text;
    }
}

bool isConnectionState(const QByteArray& state) {
    // Class 08: connection exceptions; 57P01–57P03: the server shut down or restarts.
    return state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03";
}

DbError::Kind kindOf(const QByteArray& state) {
    if (isConnectionState(state))
        return DbError::Kind::ConnectionLost;
    if (state == "55P03" || state == "40001" || state == "40P01")
        return DbError::Kind::Busy; // lock timeout, serialization failure, deadlock
    if (state == "57014")
        return DbError::Kind::TimedOut; // statement_timeout, or the statement interrupted
    if (state == "28P01" || state == "28000")
        return DbError::Kind::WrongCredentials;
    if (state == "22001")
        return DbError::Kind::TooLong;
    if (state == "42501")
        return DbError::Kind::NotAllowed; // a right the role lacks, or a write rule of the server
    return DbError::Kind::General;
}

// The server's own bound on a statement: a little under the program's, so that it is the server
// that ends a slow statement and the connection stays usable.
int serverStatementTimeoutMs(int answerTimeoutMs) {
    return std::max(answerTimeoutMs / 2, answerTimeoutMs - 2000);
}

DbError::Constraint constraintOf(const QByteArray& state) {
    if (state == "23503")
        return DbError::Constraint::ForeignKey;
    if (state == "23514")
        return DbError::Constraint::Check;
    if (state == "23502")
        return DbError::Constraint::NotNull;
    if (state == "23505")
        return DbError::Constraint::Unique;
    return DbError::Constraint::None;
}

QString trimmedMessage(const char* text) {
    return QString::fromUtf8(text).trimmed();
}

// A failed connection: a refused user name or password, or no server to talk to.
DbError connectionError(PGconn* conn, const QString& server) {
    const bool credentials = PQconnectionNeedsPassword(conn) || PQconnectionUsedPassword(conn);
    return DbError(credentials ? DbError::Kind::WrongCredentials : DbError::Kind::ServerUnreachable,
                   trimmedMessage(PQerrorMessage(conn)))
        .withServer(server);
}

QString describeConnection(PGconn* conn) {
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    const char* db = PQdb(conn);
    QStringList parts;
    if (host && *host)
        parts << QStringLiteral("host=%1").arg(QString::fromUtf8(host));
    if (port && *port)
        parts << QStringLiteral("port=%1").arg(QString::fromUtf8(port));
    if (db && *db)
        parts << QStringLiteral("dbname=%1").arg(QString::fromUtf8(db));
    return parts.join(QLatin1Char(' '));
}

// Ends a shown wait when the call is over, however it ends.
struct WaitEnd {
    std::function<void(bool)> notify;
    bool waiting = false;
    ~WaitEnd() {
        if (waiting)
            notify(false);
    }
};

} // namespace

void PostgresEngine::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

QString PostgresEngine::describe(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return QStringLiteral("(неверная строка подключения)");
    QStringList parts;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QByteArray keyword = option->keyword;
        if (option->val && *option->val &&
            (keyword == "service" || keyword == "host" || keyword == "hostaddr" || keyword == "port" ||
             keyword == "dbname"))
            parts << QStringLiteral("%1=%2").arg(QString::fromUtf8(keyword), QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

std::unique_ptr<PostgresEngine> PostgresEngine::open(const QString& conninfo, int answerTimeoutMs) {
    const QByteArray info = conninfo.toUtf8();
    // Defaults first: what the connection string (or the service it names) says overrides them.
    // Keepalives notice a silent link while the connection is idle (in 20 s), tcp_user_timeout while
    // sent data goes unacknowledged (in 10 s), instead of the system's quarter of an hour.
    const char* const keywords[] = {
        "connect_timeout",  "fallback_application_name", "keepalives_idle", "keepalives_interval",
        "keepalives_count", "tcp_user_timeout",          "dbname",          nullptr};
    const char* const values[] = {"10", "ocenki", "10", "5", "2", "10000", info.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw DbError(DbError::Kind::ServerUnreachable, QStringLiteral("out of memory")).withServer(describe(conninfo));
    if (PQstatus(conn) != CONNECTION_OK) {
        QString server = describeConnection(conn);
        if (server.isEmpty())
            server = describe(conninfo);
        const DbError error = connectionError(conn, server);
        PQfinish(conn);
        throw error;
    }
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(conn, info, answerTimeoutMs));
    engine->configureSession();
    return engine;
}

PostgresEngine::PostgresEngine(pg_conn* conn, QByteArray conninfo, int answerTimeoutMs)
    : conn_(conn), conninfo_(std::move(conninfo)), server_(describeConnection(conn)),
      answerTimeoutMs_(answerTimeoutMs) {}

PostgresEngine::~PostgresEngine() {
    PQfreeCancel(cancel_);
    PQfinish(conn_);
}

void PostgresEngine::configureSession() {
    {
        const std::lock_guard lock(cancelLock_);
        PQfreeCancel(cancel_);
        cancel_ = PQgetCancel(conn_);
    }
    // Dates read as the file stores them (YYYY-MM-DD); texts travel as UTF-8. The program's selects
    // are short: compiling them (JIT) costs seconds and saves nothing. The server ends a statement
    // a little before the program would give it up, so that a slow one fails cleanly and the
    // connection stays usable.
    QString settings = QStringLiteral("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; "
                                      "SET lock_timeout = %1; SET jit = off;")
                           .arg(std::max(1, busyTimeoutMs_));
    if (answerTimeoutMs_ > 0)
        settings += QStringLiteral(" SET statement_timeout = %1;").arg(serverStatementTimeoutMs(answerTimeoutMs_));
    runScript(settings.toUtf8());
    if (!sessionBinding_.isEmpty())
        run(sessionBinding_, sessionBindingParams_);
}

bool PostgresEngine::closedByServer() {
    // An idle connection hears from the server only when it ends the session: its last message,
    // then the end of the stream, which marks the connection bad once it is read. Nothing waits.
    for (int reads = 0; reads < 4 && PQstatus(conn_) == CONNECTION_OK; ++reads) {
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        if (poll(&socket, 1, 0) <= 0)
            break; // nothing (more) came
        if (!PQconsumeInput(conn_))
            break;
        while (!PQisBusy(conn_))
            if (pg_result* result = PQgetResult(conn_))
                PQclear(result);
            else
                break;
    }
    return PQstatus(conn_) != CONNECTION_OK;
}

void PostgresEngine::ensureConnected() {
    if (abandoned_) {
        // The statement given up may still hold the server's backend; a new connection leaves it.
        abandoned_ = false;
        transactionOpen_ = false;
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            throw connectionError(conn_, server_);
        configureSession();
        return;
    }
    if (PQstatus(conn_) == CONNECTION_OK && (transactionOpen_ || !closedByServer()))
        return;
    if (transactionOpen_) // what the transaction had done is gone with the connection
        throw DbError(DbError::Kind::ConnectionLost, QStringLiteral("the connection was lost during a transaction"))
            .withServer(server_);
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw connectionError(conn_, server_);
    configureSession();
}

void PostgresEngine::fail(pg_result* result) const {
    const QByteArray state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const QString text = trimmedMessage(PQresultErrorMessage(result));
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DbError(DbError::Kind::ConnectionLost, text).withServer(server_);
    const QString constraint = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
    if (state == "23514" && (StoredRules::find(constraint) || constraint == Journal::fixedRule))
        throw DbError::ruleBroken(constraint, text, 0).withServer(server_);
    throw DbError(kindOf(state), text, 0, constraintOf(state)).withServer(server_);
}

void PostgresEngine::giveUp() {
    abandoned_ = true;
    throw DbError(DbError::Kind::TimedOut,
                  QStringLiteral("no answer from the server within %1 s").arg(answerTimeoutMs_ / 1000.0))
        .withServer(server_);
}

void PostgresEngine::failConnection() const {
    const QString text = trimmedMessage(PQerrorMessage(conn_));
    throw DbError(PQstatus(conn_) == CONNECTION_OK ? DbError::Kind::General : DbError::Kind::ConnectionLost, text)
        .withServer(server_);
}

PostgresDialect::Statement PostgresEngine::translated(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() >= keptStatements)
            statements_.clear(); // translating again costs little
        it = statements_.insert(sql, PostgresDialect::statement(sql));
    }
    return *it;
}

PostgresEngine::Result PostgresEngine::run(const QString& sql, const Params& params, const RowSink& rows) {
    ensureConnected();
    const PostgresDialect::Statement statement = translated(sql);
    const auto count = static_cast<size_t>(statement.params.size());
    std::vector<QByteArray> texts(count);
    std::vector<const char*> values(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        const QString& name = statement.params[static_cast<qsizetype>(i)];
        const auto given = params.constFind(name);
        if (given == params.constEnd())
            throw DbError(DbError::Kind::General, QStringLiteral("parameter :%1 has no value").arg(name));
        const QVariant& value = *given;
        if (value.isNull())
            continue;
        // Values travel as text of no declared type: the server takes each as the type of what it
        // stands for, as the file's engine does.
        switch (value.typeId()) {
        case QMetaType::Bool:
            texts[i] = value.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            texts[i] = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
            texts[i] = QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            texts[i] = value.toDate().toString(Qt::ISODate).toUtf8();
            break;
        default:
            texts[i] = value.toString().toUtf8();
        }
        values[i] = texts[i].constData();
    }
    if (!PQsendQueryParams(conn_, statement.sql.constData(), static_cast<int>(count), nullptr, values.data(), nullptr,
                           nullptr, 0))
        failConnection();
    if (rows)
        PQsetSingleRowMode(conn_); // when refused, the rows come at once in the last result
    return awaitResults(rows);
}

PostgresEngine::Result PostgresEngine::runScript(const QByteArray& sql) {
    if (!PQsendQuery(conn_, sql.constData()))
        failConnection();
    return awaitResults();
}

PostgresEngine::Result PostgresEngine::awaitResults(const RowSink& rows) {
    WaitEnd waitEnd{[this](bool waiting) { notifyWaiting(waiting); }};
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer silence; // since the server last sent anything: a long read that streams is no hang
    silence.start();
    const auto awaitInput = [&] {
        for (;;) {
            const int flushed = PQflush(conn_);
            if (flushed < 0)
                failConnection();
            if (flushed == 0 && !PQisBusy(conn_))
                return;
            pollfd socket{PQsocket(conn_), static_cast<short>(POLLIN | (flushed ? POLLOUT : 0)), 0};
            if (answerTimeoutMs_ > 0 && silence.elapsed() >= answerTimeoutMs_)
                giveUp();
            int timeout = waitEnd.waiting ? -1 : std::max<int>(0, waitShownAfterMs - timer.elapsed());
            if (answerTimeoutMs_ > 0 && waitEnd.waiting)
                timeout = std::max<int>(0, answerTimeoutMs_ - silence.elapsed());
            const int ready = poll(&socket, 1, timeout);
            if (ready < 0 && errno != EINTR)
                failConnection();
            if (ready == 0 && !waitEnd.waiting) {
                waitEnd.waiting = true;
                notifyWaiting(true);
            }
            if (ready > 0) {
                if (!PQconsumeInput(conn_))
                    failConnection();
                silence.restart();
            }
        }
    };
    Result last, error;
    std::exception_ptr sinkFailure; // the results are read to the end all the same
    for (;;) {
        awaitInput();
        pg_result* result = PQgetResult(conn_);
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE) {
            const Result row(result);
            if (!error && !sinkFailure) {
                try {
                    rows(row.get());
                } catch (...) {
                    sinkFailure = std::current_exception();
                }
            }
        } else if (status == PGRES_FATAL_ERROR && !error) {
            error.reset(result);
        } else {
            last.reset(result);
        }
    }
    if (error)
        fail(error.get());
    if (sinkFailure)
        std::rethrow_exception(sinkFailure);
    if (!last)
        failConnection();
    return last;
}

namespace {

// The columns of a result, and how each is stored.
void describeColumns(pg_result* r, ResultTable& table, std::vector<Storage>& storage) {
    const int columns = PQnfields(r);
    table.columns.resize(static_cast<size_t>(columns));
    storage.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        table.names << QString::fromUtf8(PQfname(r, c));
        storage[static_cast<size_t>(c)] = storageOf(PQftype(r, c));
    }
}

void appendRows(pg_result* r, const std::vector<Storage>& storage, ResultTable& table) {
    const int columns = PQnfields(r);
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            ColumnStore& column = table.columns[static_cast<size_t>(c)];
            if (PQgetisnull(r, row, c)) {
                column.appendNull();
                continue;
            }
            const char* value = PQgetvalue(r, row, c);
            const int length = PQgetlength(r, row, c);
            switch (storage[static_cast<size_t>(c)]) {
            case Storage::Boolean:
                column.appendInteger(value[0] == 't' ? 1 : 0);
                break;
            case Storage::Integer:
            case Storage::Numeric: {
                // A numeric with no fraction (a sum of integers) is an integer, as in the file;
                // one with a fraction is a real.
                qint64 integer = 0;
                const auto parsed = std::from_chars(value, value + length, integer);
                if (parsed.ec == std::errc() && parsed.ptr == value + length) {
                    column.appendInteger(integer);
                    break;
                }
                [[fallthrough]];
            }
            case Storage::Real: {
                double real = 0;
                const auto parsed = std::from_chars(value, value + length, real);
                if (parsed.ec == std::errc())
                    column.appendReal(real);
                else
                    column.appendText(QString::fromUtf8(value, length));
                break;
            }
            case Storage::Text:
                column.appendTextUtf8(QByteArrayView(value, length));
                break;
            }
        }
    }
    table.rowCount += rows;
}

} // namespace

ResultTable PostgresEngine::select(const QString& sql, const Params& params) {
    ResultTable table;
    std::vector<Storage> storage;
    bool described = false;
    // The rows go into the columns as they arrive: the whole result never lies in libpq's memory
    // (as texts, beside pointers to them) next to the columns made of it.
    const Result last = run(sql, params, [&](pg_result* row) {
        if (!described) {
            describeColumns(row, table, storage);
            described = true;
        }
        appendRows(row, storage, table);
    });
    if (!described)
        describeColumns(last.get(), table, storage);
    appendRows(last.get(), storage, table); // none, unless the rows came at once
    for (ColumnStore& column : table.columns)
        column.shrinkToFit();
    return table;
}

void PostgresEngine::interrupt() {
    // The server is asked on a connection of its own to cancel what this one runs.
    const std::lock_guard lock(cancelLock_);
    if (cancel_) {
        char error[256];
        PQcancel(cancel_, error, sizeof error);
    }
}

ChangeMark PostgresEngine::changeMark() {
    // The database's own counter where it has one; before that, the server's snapshot, which moves
    // with every transaction of the whole server, so that nothing read is kept on a busy one.
    if (hasChangeCounter_ == Presence::Unknown) {
        const Result present = run(ServerChangeCounter::presenceSql(), {});
        hasChangeCounter_ = *PQgetvalue(present.get(), 0, 0) == 't' ? Presence::Yes : Presence::No;
    }
    const Result result =
        run(hasChangeCounter_ == Presence::Yes ? ServerChangeCounter::countSql()
                                               : QStringLiteral("SELECT CAST(pg_current_snapshot() AS text)"),
            {});
    return {QByteArray(PQgetvalue(result.get(), 0, 0)), ownWrites()};
}

int PostgresEngine::execute(const QString& sql, const Params& params) {
    noteOwnWrite();
    const Result result = run(sql, params);
    pg_result* r = result.get();
    if (translated(sql).insert && PQntuples(r) > 0) {
        const int key = PQfnumber(r, "id");
        if (key >= 0 && !PQgetisnull(r, PQntuples(r) - 1, key))
            lastInsertId_ = QByteArray(PQgetvalue(r, PQntuples(r) - 1, key)).toLongLong();
    }
    return QByteArray(PQcmdTuples(r)).toInt();
}

void PostgresEngine::executeScript(const QString& sql) {
    noteOwnWrite();
    ensureConnected();
    runScript(sql.toUtf8());
}

void PostgresEngine::begin() {
    ensureConnected();
    runScript("BEGIN");
    transactionOpen_ = true;
    beginTransactionWrites();
}

void PostgresEngine::commit() {
    transactionOpen_ = false;
    endTransactionWrites();
    if (commitObserver_)
        commitObserver_(false);
    if (!PQsendQuery(conn_, "COMMIT"))
        failConnection();
    if (commitObserver_)
        commitObserver_(true);
    const Result result = awaitResults();
    // A transaction that a failed statement had aborted ends with ROLLBACK, not an error.
    if (QByteArray(PQcmdStatus(result.get())) == "ROLLBACK")
        throw DbError(DbError::Kind::General, QStringLiteral("the transaction had failed and was rolled back"))
            .withServer(server_);
}

void PostgresEngine::rollback() {
    transactionOpen_ = false;
    endTransactionWrites();
    // A connection given up is made anew, which ends its transaction on the server.
    if (!abandoned_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        runScript("ROLLBACK");
}

void PostgresEngine::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (PQstatus(conn_) == CONNECTION_OK)
        runScript(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, milliseconds)).toUtf8());
}
