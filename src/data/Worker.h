#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>

class QThread;

// What work off the window thread and whoever waits for it share: how far the work has come, and
// whether it was asked to stop. Either side may touch it from its own thread.
class WorkProgress {
public:
    void setDone(int done) { done_.store(done, std::memory_order_relaxed); }
    int done() const { return done_.load(std::memory_order_relaxed); }

    // Asks the work to stop: it sees cancelled() between its steps, and a call it is blocked in (a
    // statement, a wait for a lock) is stopped by the interrupt it has set.
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // The same request, for code that takes a plain flag.
    const std::atomic<bool>* cancelFlag() const { return &cancelled_; }

    // What stops the call the work is blocked in (its connection's interrupt(), say); set by the
    // work, cleared when it ends. cancel() calls it under a lock, so once it is cleared no call of
    // it is under way or to come.
    void setInterrupt(std::function<void()> interrupt);

private:
    std::atomic<int> done_{0};
    std::atomic<bool> cancelled_{false};
    QMutex interruptLock_;
    std::function<void()> interrupt_;
};

// Runs one piece of work on a thread of its own and tells the thread that made the worker (the
// window's) when it has ended: finished() comes through that thread's event loop, and the
// exception the work ended with, a DbError say, is kept for that thread to take. The work touches
// no widget and no dataset: it gets copies of what it needs, and what it makes is taken over
// once finished() has come.
class Worker : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(WorkProgress&)>;

    explicit Worker(const QString& name, QObject* parent = nullptr);
    // Asks unfinished work to stop and waits for it; its interrupt is called again until it has
    // seen the request (an interrupt between two statements stops nothing).
    ~Worker() override;

    // A positive value runs the work behind the window thread through the scheduler's nice value.
    // Never the idle class: a thread that gets no time while it holds a lock (a file's shared lock,
    // say) makes everyone waiting for that lock wait with it. Set before start().
    void setNiceness(int niceness) { niceness_ = niceness; }

    // Starts the work; once per worker.
    void start(Work work);

    WorkProgress& progress() { return progress_; }
    // Asks the work to stop; from any thread.
    void cancel() { progress_.cancel(); }

    // Whether finished() has come; then failure() is the work's exception, if it ended with one.
    bool isFinished() const { return finished_; }
    std::exception_ptr failure() const { return failure_; }

    // Returns once finished() has come, running the event loop meanwhile.
    void waitForFinished();
    // The same, then throws the work's exception again, on this thread.
    void wait();

Q_SIGNALS:
    // The work has ended (see failure()); on the thread that made the worker.
    void finished();

protected:
    // What the destructor does: asks unfinished work to stop and waits for it. A derived worker
    // whose work writes into it calls it first in its own destructor, before its members go.
    void stop();

private:
    void run(const Work& work);
    void deliver();

    QString name_;
    int niceness_ = 0;
    WorkProgress progress_;
    QThread* thread_ = nullptr;
    std::exception_ptr failure_; // written by the work's thread, read once it has ended
    bool finished_ = false;
};

// A worker whose work returns a value, taken on the thread that made the worker.
template <typename Result> class ResultWorker : public Worker {
public:
    using Work = std::function<Result(WorkProgress&)>;
    using Worker::Worker;
    // The work writes result_: it ends before result_ is gone.
    ~ResultWorker() override { stop(); }

    void start(Work work) {
        Worker::start([this, work = std::move(work)](WorkProgress& progress) { result_ = work(progress); });
    }

    // Once finished() has come: the work's value, or its exception thrown again.
    Result& result() {
        if (failure())
            std::rethrow_exception(failure());
        return *result_;
    }

private:
    std::optional<Result> result_;
};
