#pragma once

#include "ResultTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Parameters by name, without the colon: {"p1", 5}, {"pp", 12}. Every parameter the SQL names
// must be given (a null QVariant binds NULL); a missing one throws, so a misspelt name cannot
// store NULL unnoticed.
using Params = QHash<QString, QVariant>;

// Where a database stands, for telling whether it has changed between two moments: `others` moves
// when another client commits a change, `own` counts the writes of this connection. Equal marks
// mean that nothing changed in between; a mark that is not valid equals nothing.
struct ChangeMark {
    QByteArray others;
    qint64 own = -1;

    bool isValid() const { return own >= 0 && !others.isEmpty(); }
    bool operator==(const ChangeMark& other) const { return isValid() && others == other.others && own == other.own; }
    bool operator!=(const ChangeMark& other) const { return !(*this == other); }
};

// What the data layer needs of a database engine. Every failure throws DbError.
//
// A connection is used by one thread at a time; interrupt() alone may come from another. Which
// thread owns each of the program's connections:
//  - the data module's (a ConnectingEngine, made at start-up): the window thread;
//  - the start-up reads' second connection (BackgroundOpen): made and used by its Worker's thread,
//    then handed to the window thread once that thread has ended, and given up there;
//  - the day's copy's connections (DailyBackup, FileBackup): the copy's own Worker thread;
//  - the admin tool's and the benchmark's client's: their main thread.
class Engine {
public:
    // The SQL an engine speaks beyond the part every query of the program is written in: schema
    // scripts, the schema version and the integrity check differ between them.
    enum class Dialect { SQLite, PostgreSQL };

    virtual ~Engine() = default;

    virtual Dialect dialect() const = 0;

    virtual ResultTable select(const QString& sql, const Params& params) = 0;
    virtual int execute(const QString& sql, const Params& params) = 0; // rows changed
    virtual void executeScript(const QString& sql) = 0;                // several statements, no parameters
    virtual qint64 lastInsertId() const = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // How long a statement waits for another client's lock before it fails as Busy.
    virtual void setBusyTimeout(int milliseconds) = 0;
    virtual int busyTimeout() const = 0;

    // Where the database stands now (see ChangeMark). Every statement of this connection that may
    // write counts as a write of its own, whether it changed rows or not.
    virtual ChangeMark changeMark() = 0;

    // Stops, as soon as it can, the statement this connection is running on another thread: that
    // statement fails, and a wait for a lock ends. For a connection being given up; the one call
    // that may come from another thread.
    virtual void interrupt() = 0;

    // The statements the connection keeps ready for their next use (prepared, or translated for the
    // server), by their text. Never more than `keptStatements`: a long list's pages and runs name
    // their keys in the text, so each is a statement of its own, used once.
    static constexpr int keptStatements = 256;
    virtual int statementsKept() const = 0;

    // A statement the connection runs whenever it is made anew (after a broken link), once its
    // settings are made: on a server, the one that binds it to the signed-in user's session
    // (ServerSessions). Its values travel as parameters, never in the statement's text, which other
    // connections of the same role may read. The file's engine has no sessions and ignores it.
    virtual void bindSession(const QString& statement, const Params& params) {
        (void)statement;
        (void)params;
    }

    // Told with true when a statement starts to wait for another client, and with false when the
    // wait is over (the statement went on or failed), so that the wait can be shown.
    using WaitObserver = std::function<void(bool waiting)>;
    void setWaitObserver(WaitObserver observer) { waitObserver_ = std::move(observer); }

    // What the program learnt about the database once (whether a server keeps a derived column),
    // kept with the connection so that the next statement built need not ask again.
    std::optional<bool> knownFact(const QString& name) const {
        const auto found = facts_.constFind(name);
        return found == facts_.constEnd() ? std::nullopt : std::optional<bool>(*found);
    }
    void setKnownFact(const QString& name, bool value) { facts_.insert(name, value); }

protected:
    // A statement that may write counts as a write of this connection; inside a transaction the
    // whole transaction counts as one, from its begin. A mark taken while a transaction is open is
    // not valid (own -1): what the transaction writes after it could not be told from it.
    void noteOwnWrite() {
        if (!transactionWrites_)
            ++ownWrites_;
    }
    qint64 ownWrites() const { return transactionWrites_ ? -1 : ownWrites_; }
    void beginTransactionWrites() {
        ++ownWrites_;
        transactionWrites_ = true;
    }
    void endTransactionWrites() { transactionWrites_ = false; }

    void notifyWaiting(bool waiting) const {
        if (waitObserver_)
            waitObserver_(waiting);
    }

private:
    WaitObserver waitObserver_;
    QHash<QString, bool> facts_;
    qint64 ownWrites_ = 0;
    bool transactionWrites_ = false;
};
