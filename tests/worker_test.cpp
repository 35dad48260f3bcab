// The worker helper: work on a thread of its own, its result or exception taken on the thread that
// made the worker, a request to stop from any thread, and the end of a worker still at work.
#include "data/DbError.h"
#include "data/WindowThreadCall.h"
#include "data/Worker.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

class WorkerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The work runs away from the window thread; finished() and the result come on it, through
    // its event loop (never inside start()).
    void resultComesOnTheWindowThread() {
        ResultWorker<QString> worker(QStringLiteral("test"));
        QThread* workThread = nullptr;
        QThread* finishedOn = nullptr;
        connect(&worker, &Worker::finished, this, [&] { finishedOn = QThread::currentThread(); });
        worker.start([&](WorkProgress& progress) {
            workThread = QThread::currentThread();
            progress.setDone(7);
            return QStringLiteral("готово");
        });
        QVERIFY(!worker.isFinished());
        worker.wait();
        QVERIFY(worker.isFinished());
        QCOMPARE(finishedOn, QThread::currentThread());
        QVERIFY(workThread && workThread != QThread::currentThread());
        QCOMPARE(worker.result(), QStringLiteral("готово"));
        QCOMPARE(worker.progress().done(), 7);
        QVERIFY(!worker.failure());
    }

    // The exception the work ends with is thrown again on the window thread, by wait() and by
    // result(), as it was thrown (a DbError keeps its kind and text).
    void exceptionIsDeliveredAsThrown_data() {
        QTest::addColumn<int>("thrown");
        QTest::newRow("DbError") << 0;
        QTest::newRow("std::runtime_error") << 1;
    }
    void exceptionIsDeliveredAsThrown() {
        QFETCH(int, thrown);
        ResultWorker<int> worker(QStringLiteral("test"));
        worker.start([thrown](WorkProgress&) -> int {
            if (thrown == 0)
                throw DbError(DbError::Kind::Busy, QStringLiteral("база занята"));
            throw std::runtime_error("нет места");
        });
        worker.waitForFinished();
        QVERIFY(worker.failure());
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    worker.wait();
                else
                    worker.result();
                QFAIL("nothing thrown");
            } catch (const DbError& error) {
                QCOMPARE(thrown, 0);
                QCOMPARE(error.kind(), DbError::Kind::Busy);
                QCOMPARE(error.engineText(), QStringLiteral("база занята"));
            } catch (const std::runtime_error& error) {
                QCOMPARE(thrown, 1);
                QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("нет места"));
            }
        }
    }

    // A request to stop from another thread reaches the work between its steps and interrupts the
    // call it is blocked in; the work then ends as it chooses, here with what it had done.
    void cancelFromAnyThreadInterrupts() {
        ResultWorker<int> worker(QStringLiteral("test"));
        std::atomic<bool> blocked{false}, interrupted{false};
        worker.start([&](WorkProgress& progress) {
            progress.setInterrupt([&] { interrupted = true; });
            int steps = 0;
            for (; !progress.cancelled(); ++steps)
                blocked = true;
            // A blocking call the interrupt ends.
            while (!interrupted)
                std::this_thread::yield();
            return steps;
        });
        QTRY_VERIFY(blocked);
        std::thread other([&] { worker.cancel(); });
        other.join();
        worker.wait();
        QVERIFY(worker.progress().cancelled());
        QVERIFY(interrupted);
        QVERIFY(worker.result() > 0);
    }

    // A worker that goes while its work runs asks it to stop and waits for it; the interrupt is
    // called again until the work has seen it (one given between two statements stops nothing).
    void endingWorkerStopsItsWork() {
        std::atomic<int> interrupts{0};
        std::atomic<bool> started{false}, ended{false};
        {
            Worker worker(QStringLiteral("test"));
            worker.start([&](WorkProgress& progress) {
                progress.setInterrupt([&] { ++interrupts; });
                started = true;
                while (interrupts < 3) // the first two interrupts come "between statements"
                    std::this_thread::yield();
                ended = true;
            });
            QTRY_VERIFY(started);
        }
        QVERIFY(ended);
        QVERIFY(interrupts >= 3);
    }

    // A call the work hands to the window thread runs there, from its event loop, and its value or
    // exception comes back to the work; on the window thread itself it runs at once. A worker that
    // goes while its work waits for such a call (the window thread blocked, not serving it) ends
    // the wait, and the call, given up, never runs.
    void windowThreadCallRunsOnTheWindowThread() {
        QThread* const window = QThread::currentThread();
        QCOMPARE(WindowThreadCall::run<int>([] { return 5; }), 5);

        ResultWorker<QString> worker(QStringLiteral("test"));
        worker.start([window](WorkProgress&) {
            const QThread* ranOn = WindowThreadCall::run<QThread*>([] { return QThread::currentThread(); });
            if (ranOn != window)
                return QStringLiteral("не на том потоке");
            try {
                WindowThreadCall::run<int>([]() -> int { throw DbError(DbError::Kind::Busy, "занято"); });
            } catch (const DbError& error) {
                return error.kind() == DbError::Kind::Busy ? QString::fromUtf8(error.what()) : QString();
            }
            return QString();
        });
        worker.wait();
        QCOMPARE(worker.result(), QStringLiteral("занято"));

        std::atomic<bool> waiting{false}, abandoned{false}, ran{false};
        {
            Worker blocked(QStringLiteral("test"));
            blocked.start([&](WorkProgress&) {
                waiting = true;
                try {
                    WindowThreadCall::run<int>([&] {
                        ran = true;
                        return 1;
                    });
                } catch (const WindowThreadCall::Abandoned&) {
                    abandoned = true;
                }
            });
            while (!waiting)
                std::this_thread::yield();
        } // the window thread waits here for the worker, serving nothing
        QVERIFY(abandoned);
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    // Niceness lowers the work's thread alone; the window thread keeps its own.
    void nicenessLowersTheWorkThreadOnly() {
        const int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        ResultWorker<int> worker(QStringLiteral("test"));
        worker.setNiceness(10);
        worker.start([](WorkProgress&) { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); });
        worker.wait();
        QCOMPARE(worker.result(), std::max(own, 10));
        QCOMPARE(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), own);
    }
};

QTEST_GUILESS_MAIN(WorkerTest)
#include "worker_test.moc"
