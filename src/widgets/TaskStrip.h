#pragma once

#include "BackgroundTask.h"

#include <QFrame>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// Long work on a worker thread shown in a strip of the window that started it, while the window
// stays in use: what the work has come to ("Выгружено 40 000 из 100 000"), a bar, and "Отменить",
// which asks the work to stop. The strip shows only while work runs; it runs one work at a time.
class TaskStrip : public QFrame {
    Q_OBJECT
public:
    // Called on the window thread once the work has ended, the strip hidden: Cancelled when the
    // work returned false, having given up at "Отменить"; `failure` the exception it ended with,
    // if it did (the outcome is then Finished).
    using Ended = std::function<void(BackgroundTask::Outcome outcome, std::exception_ptr failure)>;

    explicit TaskStrip(QWidget* parent);
    // Asks running work to stop and waits for it; `ended` is not called then.
    ~TaskStrip() override;

    bool isRunning() const { return worker_ != nullptr; }
    // Starts `work` on a worker and shows the strip. The work must touch no widget and no dataset
    // (as BackgroundTask's); it checks progress.cancelled() between its steps. Returns false,
    // starting nothing, while other work runs.
    bool start(const BackgroundTask::Steps& steps, std::function<bool(TaskProgress&)> work, Ended ended);
    // Asks the work to stop, as "Отменить" does; it ends a little later.
    void cancel();
    // Asks the work to stop and returns once it has ended and `ended` has been called, running the
    // event loop meanwhile.
    void cancelAndWait();

    QLabel* text() const { return text_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // Work has started, or ended (just before its `ended` is called).
    void runningChanged(bool running);

private:
    void showProgress();
    void finish();

    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer tick_;
    BackgroundTask::Steps steps_;
    Ended ended_;
    std::unique_ptr<ResultWorker<bool>> worker_;
    int shown_ = -1;
};
