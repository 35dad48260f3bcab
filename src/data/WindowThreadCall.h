#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

// Runs a call on the window thread (the application's) and hands its value to a worker that waits
// for it: for work that needs what only the window thread may touch, its database connection. On
// the window thread itself the call runs at once. The call's exception is thrown again where it is
// waited for. The call runs from the window thread's event loop, between what the window does.
namespace WindowThreadCall {

// The wait was given up: the waiting thread was asked to stop (QThread::requestInterruption, as a
// Worker given up is), or the application ended before the call ran. A call given up does not run.
struct Abandoned : std::runtime_error {
    Abandoned() : std::runtime_error("the call on the window thread was given up") {}
};

// A call handed to the window thread, its value to be taken later: the waiting thread may go on
// meanwhile (reading ahead, say). A call never taken is given up when this goes, and does not run
// if it has not yet begun.
template <typename Result> class Pending {
public:
    explicit Pending(std::function<Result()> call) : shared_(std::make_shared<Shared>()) {
        QCoreApplication* application = QCoreApplication::instance();
        if (QThread::currentThread() == application->thread()) {
            runNow(*shared_, call);
            return;
        }
        auto notice = std::make_shared<DropNotice>();
        notice->shared = shared_;
        QMetaObject::invokeMethod(
            application,
            [shared = shared_, notice, call = std::move(call)] {
                {
                    const std::lock_guard<std::mutex> locked(shared->lock);
                    if (shared->abandoned) // nobody waits: what the call reads may be gone
                        return;
                }
                runNow(*shared, call);
            },
            Qt::QueuedConnection);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        const std::lock_guard<std::mutex> locked(shared_->lock);
        shared_->abandoned = true;
    }

    // Waits for the call to have run, and returns its value or throws its exception; once.
    Result take() {
        std::unique_lock<std::mutex> locked(shared_->lock);
        while (!shared_->ran && !shared_->dropped) {
            if (QThread::currentThread()->isInterruptionRequested()) {
                shared_->abandoned = true;
                throw Abandoned();
            }
            shared_->ended.wait_for(locked, std::chrono::milliseconds(20));
        }
        if (!shared_->ran)
            throw Abandoned();
        if (shared_->failure)
            std::rethrow_exception(shared_->failure);
        return std::move(*shared_->value);
    }

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable ended;
        bool ran = false;
        bool dropped = false;
        bool abandoned = false;
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    // Goes with the posted call, run or not: a call dropped unrun (the application gone) ends the wait.
    struct DropNotice {
        std::shared_ptr<Shared> shared;
        ~DropNotice() {
            if (!shared)
                return;
            const std::lock_guard<std::mutex> locked(shared->lock);
            if (!shared->ran) {
                shared->dropped = true;
                shared->ended.notify_all();
            }
        }
    };

    static void runNow(Shared& shared, const std::function<Result()>& call) {
        std::optional<Result> value;
        std::exception_ptr failure;
        try {
            value.emplace(call());
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> locked(shared.lock);
        shared.value = std::move(value);
        shared.failure = failure;
        shared.ran = true;
        shared.ended.notify_all();
    }

    std::shared_ptr<Shared> shared_;
};

// Runs a call on the window thread and waits for its value.
template <typename Result> Result run(std::function<Result()> call) {
    return Pending<Result>(std::move(call)).take();
}

} // namespace WindowThreadCall
