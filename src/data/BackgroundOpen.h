#pragma once

#include "Dataset.h"
#include "DbError.h"
#include "Engine.h"
#include "ResultTable.h"
#include "Worker.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Opens datasets with rows read on a connection of its own in a worker thread, so that the window
// thread goes on meanwhile (the sign-in takes input while the projects are read). The rows go to
// their datasets in the window thread, in the order given, as soon as all are read.
class BackgroundOpen : public QObject {
    Q_OBJECT
public:
    // Makes the worker's connection; runs in the worker thread.
    using Connect = std::function<std::unique_ptr<Engine>()>;

    // Starts reading at once. `datasetsEngine` is the datasets' own engine: where it stands once
    // the rows are read becomes their mark, provided the worker's connection saw no change of the
    // database from before its first read until then (otherwise they carry no mark, and the next
    // refresh of them reads them again whole).
    BackgroundOpen(Connect openConnection, const QList<Dataset*>& datasets, Engine& datasetsEngine,
                   QObject* parent = nullptr);
    // Stops a read still under way (the program ends before it is needed) and waits for the worker.
    ~BackgroundOpen() override;

    bool isDone() const { return done_; }
    bool failed() const { return done_ && error_.has_value(); }

    // Returns once the datasets are open, running the event loop meanwhile; throws the error that
    // ended the read (the datasets then stay closed).
    void wait();

Q_SIGNALS:
    // The datasets are open, or the read failed (see failed()).
    void done();

private:
    using Reads = std::vector<Dataset::Read>;
    Reads read(const Connect& openConnection, WorkProgress& progress);
    void finish();

    QList<Dataset*> datasets_;
    std::vector<std::function<Dataset::Read(Engine&)>> readers_;
    Engine& datasetsEngine_;
    // Made and used by the worker; used here once it has finished, and given up then.
    std::unique_ptr<Engine> workerEngine_;
    ChangeMark beforeReading_; // of the worker's connection
    std::optional<DbError> error_;
    bool done_ = false;
    // Last: it stops and waits for the work before the members the work writes go.
    ResultWorker<Reads> worker_{QStringLiteral("BackgroundOpen")};
};
