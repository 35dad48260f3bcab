#include "SpreadsheetExport.h"

#include "SpreadsheetHandOver.h"
#include "data/DbError.h"
#include "data/RussianNumbers.h"
#include "widgets/BackgroundTask.h"
#include "widgets/TaskStrip.h"

#include <exception>

namespace SpreadsheetExport {

QString progressText(int done, int total) {
    return QStringLiteral("Выгружено %1 из %2").arg(RussianNumbers::grouped(done), RussianNumbers::grouped(total));
}

namespace {

// The progress window's or strip's steps: the writer counts the records of every sheet; the
// window speaks of projects, each of which is a record of the summary and one of the criteria sheet.
BackgroundTask::Steps steps(int records, int projects) {
    const auto projectsDone = [records, projects](int written) {
        return records == 0 ? projects : int(qint64(std::min(written, records)) * projects / records);
    };
    return {QStringLiteral("Выгрузка в Excel"), records,
            [projectsDone, projects](int written) { return progressText(projectsDone(written), projects); }};
}

// The work on the worker: saves `workbook`, the path into `path`; false when it was stopped.
bool saveOnWorker(SpreadsheetHandOver& handOver, SpreadsheetWorkbook& workbook, TaskProgress& progress, QString& path) {
    workbook.progress = &progress;
    try {
        path = handOver.save(workbook);
    } catch (const SpreadsheetCancelled&) {
        return false;
    }
    return true;
}

// Why the work failed, into `outcome`: the database's errors as the user reads them.
void fail(Outcome& outcome, const std::exception& error) {
    outcome.path.clear();
    if (const auto* database = dynamic_cast<const DbError*>(&error)) {
        outcome.unread = true;
        outcome.failure = database->message(DbError::Reader::User);
        return;
    }
    outcome.failure = QString::fromUtf8(error.what());
}

} // namespace

Outcome save(QWidget* parent, SpreadsheetHandOver& handOver, SpreadsheetWorkbook workbook, int projects) {
    Outcome outcome;
    try {
        const BackgroundTask::Outcome ended =
            BackgroundTask::run(parent, steps(workbook.recordCount(), projects), [&](TaskProgress& progress) {
                return saveOnWorker(handOver, workbook, progress, outcome.path);
            });
        outcome.cancelled = ended == BackgroundTask::Outcome::Cancelled;
    } catch (const std::exception& error) {
        fail(outcome, error);
    }
    return outcome;
}

bool start(TaskStrip& strip, std::shared_ptr<SpreadsheetHandOver> handOver, SpreadsheetWorkbook workbook, int projects,
           std::function<void(const Outcome&)> ended) {
    // What the worker writes and the window thread reads once it has ended.
    auto outcome = std::make_shared<Outcome>();
    const BackgroundTask::Steps counted = steps(workbook.recordCount(), projects);
    return strip.start(
        counted,
        [handOver, outcome, book = std::make_shared<SpreadsheetWorkbook>(std::move(workbook))](TaskProgress& progress) {
            return saveOnWorker(*handOver, *book, progress, outcome->path);
        },
        [outcome, ended = std::move(ended)](BackgroundTask::Outcome result, std::exception_ptr failure) {
            outcome->cancelled = result == BackgroundTask::Outcome::Cancelled;
            if (failure) {
                outcome->path.clear();
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    fail(*outcome, error);
                } catch (...) {
                    outcome->failure = QStringLiteral("неизвестная ошибка");
                }
            }
            ended(*outcome);
        });
}

} // namespace SpreadsheetExport
