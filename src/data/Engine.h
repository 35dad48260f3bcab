#pragma once

#include "ResultTable.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

// Parameters by name, without the colon: {"p1", 5}, {"pp", 12}. Every parameter the SQL names
// must be given (a null QVariant binds NULL); a missing one throws, so a misspelt name cannot
// store NULL unnoticed.
using Params = QHash<QString, QVariant>;

// What the data layer needs of a database engine. Every failure throws DbError.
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

    // Told with true when a statement starts to wait for another client, and with false when the
    // wait is over (the statement went on or failed), so that the wait can be shown.
    using WaitObserver = std::function<void(bool waiting)>;
    void setWaitObserver(WaitObserver observer) { waitObserver_ = std::move(observer); }

protected:
    void notifyWaiting(bool waiting) const {
        if (waitObserver_)
            waitObserver_(waiting);
    }

private:
    WaitObserver waitObserver_;
};
