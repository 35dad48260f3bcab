#include "BackgroundTask.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace BackgroundTask {

Outcome run(QWidget* parent, const Steps& steps, const std::function<bool(TaskProgress&)>& work) {
    ResultWorker<bool> worker(QStringLiteral("BackgroundTask"));

    QProgressDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TaskProgress"));
    dialog.setWindowTitle(steps.title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setRange(0, std::max(steps.total, 1));
    auto* cancel = new QPushButton(QStringLiteral("Отменить"), &dialog);
    cancel->setObjectName(QStringLiteral("TaskCancel"));
    cancel->setAccessibleName(cancel->text());
    dialog.setCancelButton(cancel);
    dialog.setLabelText(steps.label(0));
    dialog.setMinimumWidth(360);
    // The dialog hides itself at "Отменить"; the work is only asked to stop and is waited for.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&worker] { worker.cancel(); });

    QTimer tick;
    tick.setInterval(50);
    int shown = -1;
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        const int done = worker.progress().done();
        if (done == shown)
            return;
        shown = done;
        dialog.setValue(std::min(done, dialog.maximum()));
        dialog.setLabelText(steps.label(done));
    });
    worker.start([&work](WorkProgress& progress) { return work(progress); });
    tick.start();
    dialog.show();
    worker.waitForFinished();
    tick.stop();
    dialog.hide();

    // The work's exception, thrown again here, on the window thread.
    return worker.result() ? Outcome::Finished : Outcome::Cancelled;
}

} // namespace BackgroundTask
