#pragma once

#include "Engine.h"
#include "PostgresDialect.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <memory>
#include <mutex>

struct pg_conn;
struct pg_result;
struct pg_cancel;

// The engine over one connection to a PostgreSQL server (libpq). Queries are the program's own,
// turned into the server's SQL by PostgresDialect; results are stored by type as the file's
// engine stores them (integers, reals, texts, nulls), so lists, sorts, filters and the export
// behave the same.
//
// A broken connection fails the statement that meets it (ConnectionLost; the server rolls back
// whatever that transaction had done); the next call outside a transaction connects anew.
// Owned by the thread that opens it (see Engine for which that is); interrupt() alone may come
// from another.
class PostgresEngine : public Engine {
public:
    // Connects; throws DbError (ServerUnreachable, WrongCredentials) naming the server.
    // `answerTimeoutMs` bounds every statement: the server ends one that runs longer, and a server or
    // link that does not answer at all is given up a little later (0: no bound).
    static std::unique_ptr<PostgresEngine> open(const QString& conninfo, int answerTimeoutMs = 0);
    ~PostgresEngine() override;

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    ResultTable select(const QString& sql, const Params& params) override;
    int execute(const QString& sql, const Params& params) override;
    void executeScript(const QString& sql) override;
    qint64 lastInsertId() const override { return lastInsertId_; }
    void begin() override;
    void commit() override;
    void rollback() override;
    void setBusyTimeout(int milliseconds) override;
    int busyTimeout() const override { return busyTimeoutMs_; }
    // The server's snapshot of finished transactions (pg_current_snapshot()), which moves when any
    // transaction that wrote ends, this connection's own among them, and this connection's writes.
    ChangeMark changeMark() override;
    int statementsKept() const override { return static_cast<int>(statements_.size()); }
    void interrupt() override;
    void bindSession(const QString& statement, const Params& params) override {
        sessionBinding_ = statement;
        sessionBindingParams_ = params;
    }

    // Told just before COMMIT is sent (with false) and just after it was sent, before its answer is
    // read (with true). The tests cut the connection there, to see both sides of a commit whose
    // answer is lost: the server never got it, or carried it out. Nothing else sets it.
    using CommitObserver = std::function<void(bool sent)>;
    void setCommitObserver(CommitObserver observer) { commitObserver_ = std::move(observer); }

    // The server as the user may name it: host, port and database, never the password.
    const QString& server() const { return server_; }
    pg_conn* handle() const { return conn_; }

    // The longest wait for another client's lock before a statement fails as Busy.
    static constexpr int defaultBusyTimeoutMs = 5000;
    // An answer slower than this is shown as a wait (the busy cursor): the server does not tell a
    // wait for a lock from work, and either is a wait for the user.
    static constexpr int waitShownAfterMs = 20;

    // The server named by a connection string without connecting: its host, port and database.
    static QString describe(const QString& conninfo);

private:
    // Whether the database keeps its own change counter; asked at the first change mark.
    enum class Presence { Unknown, Yes, No };
    Presence hasChangeCounter_ = Presence::Unknown;

    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    PostgresEngine(pg_conn* conn, QByteArray conninfo, int answerTimeoutMs);
    void configureSession();
    void ensureConnected();
    // True when the server has closed this idle connection (it restarted, or ended the session):
    // what it sent is read without waiting.
    bool closedByServer();
    // A copy: a later translation may clear the ones kept.
    PostgresDialect::Statement translated(const QString& sql);
    // Given `rows`, the rows come one at a time, each handed to it as it arrives (libpq's
    // single-row mode), and the result returned holds none.
    using RowSink = std::function<void(pg_result*)>;
    Result run(const QString& sql, const Params& params, const RowSink& rows = {});
    Result runScript(const QByteArray& sql);
    Result awaitResults(const RowSink& rows = {});
    [[noreturn]] void fail(pg_result* result) const;
    [[noreturn]] void failConnection() const;
    // The server has not answered within answerTimeoutMs_: the statement is given up.
    [[noreturn]] void giveUp();

    pg_conn* conn_;
    // What interrupt() sends, made on the connection's own thread whenever it (re)connects: libpq
    // promises only PQcancel itself to be safe from another thread.
    std::mutex cancelLock_;
    pg_cancel* cancel_ = nullptr;
    QByteArray conninfo_;
    QString server_;
    QHash<QString, PostgresDialect::Statement> statements_;
    int busyTimeoutMs_ = defaultBusyTimeoutMs;
    qint64 lastInsertId_ = 0;
    bool transactionOpen_ = false;
    int answerTimeoutMs_ = 0;
    // A statement went unanswered and was given up: the connection is made anew before the next.
    bool abandoned_ = false;
    // Run by configureSession after every reconnect (bindSession).
    QString sessionBinding_;
    Params sessionBindingParams_;
    CommitObserver commitObserver_;
};
