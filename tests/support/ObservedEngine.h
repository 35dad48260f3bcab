#pragma once

#include "data/Engine.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <memory>

class DbError;
class QThread;

// An engine that passes every call to a real one and lets a test watch and steer the selects: it
// counts them by their SQL, notes the threads they ran on, and can be told to delay each select or
// to fail it (after the delay) with a given error; interrupt() cuts a delay short and fails the
// select. Safe to use from the worker thread of the start-up's background read while the test
// looks on from the window thread; what it saw outlives it (log()).
class ObservedEngine : public Engine {
public:
    struct Log {
        mutable QMutex mutex;
        QWaitCondition wake;
        int delayMs = 0;
        std::unique_ptr<DbError> failure;
        bool interrupted = false;
        QHash<QString, int> selects;
        QList<QThread*> threads;

        int selectsOf(const QString& sql) const;
        int selectsStartingWith(const QString& prefix) const;
        int allSelects() const;
        QList<QThread*> selectThreads() const;
        bool wasInterrupted() const;
    };

    explicit ObservedEngine(std::unique_ptr<Engine> real);
    ~ObservedEngine() override;

    void setSelectDelay(int milliseconds);
    void failSelectsWith(const DbError& error);
    std::shared_ptr<const Log> log() const { return log_; }

    // How many selects ran with this SQL text.
    int selects(const QString& sql) const { return log_->selectsOf(sql); }
    // How many selects ran whose SQL text begins with `prefix`.
    int selectsStartingWith(const QString& prefix) const { return log_->selectsStartingWith(prefix); }

    Dialect dialect() const override { return real_->dialect(); }
    ResultTable select(const QString& sql, const Params& params) override;
    int execute(const QString& sql, const Params& params) override { return real_->execute(sql, params); }
    void executeScript(const QString& sql) override { real_->executeScript(sql); }
    qint64 lastInsertId() const override { return real_->lastInsertId(); }
    void begin() override { real_->begin(); }
    void commit() override { real_->commit(); }
    void rollback() override { real_->rollback(); }
    void setBusyTimeout(int milliseconds) override { real_->setBusyTimeout(milliseconds); }
    int busyTimeout() const override { return real_->busyTimeout(); }
    ChangeMark changeMark() override { return real_->changeMark(); }
    int statementsKept() const override { return real_->statementsKept(); }
    void bindSession(const QString& statement, const Params& params) override { real_->bindSession(statement, params); }
    void interrupt() override;

private:
    std::unique_ptr<Engine> real_;
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};
