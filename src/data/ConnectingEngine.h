#pragma once

#include "DbError.h"
#include "Engine.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

// An engine whose connection is being made on a thread of its own while the program goes on: the
// file's key derivation takes tens of milliseconds, and the windows can be built meanwhile. Every
// call waits for the connection and then goes to it; when the connection failed, every call throws
// that failure. The connection belongs to the thread that first asks for it (the window's);
// interrupt() alone may come from any thread.
class ConnectingEngine : public Engine {
public:
    using Connect = std::function<std::unique_ptr<Engine>()>;

    explicit ConnectingEngine(Connect connect);
    // Waits for a connection still being made.
    ~ConnectingEngine() override;

    // The connection, once made; throws the DbError that kept it from being made.
    Engine& connection() const;

    Dialect dialect() const override { return connection().dialect(); }
    ResultTable select(const QString& sql, const Params& params) override { return connection().select(sql, params); }
    int execute(const QString& sql, const Params& params) override { return connection().execute(sql, params); }
    void executeScript(const QString& sql) override { connection().executeScript(sql); }
    qint64 lastInsertId() const override { return connection().lastInsertId(); }
    void begin() override { connection().begin(); }
    void commit() override { connection().commit(); }
    void rollback() override { connection().rollback(); }
    void setBusyTimeout(int milliseconds) override { connection().setBusyTimeout(milliseconds); }
    int busyTimeout() const override { return connection().busyTimeout(); }
    ChangeMark changeMark() override { return connection().changeMark(); }
    int statementsKept() const override { return connection().statementsKept(); }
    void bindSession(const QString& statement, const Params& params) override {
        connection().bindSession(statement, params);
    }
    // Safe from any thread; a connection still being made has nothing to stop.
    void interrupt() override {
        if (Engine* made = made_.load(std::memory_order_acquire))
            made->interrupt();
    }

private:
    // The connection for interrupt(), published once it is made; the owning thread alone uses
    // engine_ itself.
    mutable std::atomic<Engine*> made_{nullptr};
    mutable std::future<std::unique_ptr<Engine>> pending_;
    mutable std::unique_ptr<Engine> engine_;
    mutable std::optional<DbError> error_;
};
