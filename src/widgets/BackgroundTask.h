#pragma once

#include "data/Worker.h"

#include <QString>
#include <functional>

class QWidget;

// What long work and the window that waits for it share (see WorkProgress).
using TaskProgress = WorkProgress;

// Runs long work on a worker thread while a modal progress window shows how far it has come
// ("Протокол 120 из 300") with a button "Отменить". The window thread keeps drawing meanwhile. The
// work runs on a Worker.
namespace BackgroundTask {

enum class Outcome { Finished, Cancelled };

struct Steps {
    QString title;                     // the progress window's caption
    int total = 0;                     // the steps the work makes
    std::function<QString(int)> label; // what the window says after `done` steps
};

// Returns once the work has ended: Cancelled when it returned false, having given up after the
// user pressed "Отменить" (it checks progress.cancelled() between its steps). An exception the
// work ends with is thrown again here, on the window thread. The work must touch no widget and no
// dataset.
Outcome run(QWidget* parent, const Steps& steps, const std::function<bool(TaskProgress&)>& work);

} // namespace BackgroundTask
