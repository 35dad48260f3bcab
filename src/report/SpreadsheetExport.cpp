#include "SpreadsheetExport.h"

#include "SpreadsheetHandOver.h"
#include "data/RussianNumbers.h"
#include "widgets/BackgroundTask.h"

#include <exception>

namespace SpreadsheetExport {

namespace {

QString grouped(int number) {
    QLocale locale = RussianNumbers::locale();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(number);
}

} // namespace

QString progressText(int done, int total) {
    return QStringLiteral("Выгружено %1 из %2").arg(grouped(done), grouped(total));
}

Outcome save(QWidget* parent, SpreadsheetHandOver& handOver, SpreadsheetWorkbook workbook, int projects) {
    // The writer counts the records of every sheet; the window speaks of projects, each of which
    // is a record of the summary and one of the criteria sheet.
    const int records = workbook.recordCount();
    const auto projectsDone = [records, projects](int written) {
        return records == 0 ? projects : int(qint64(std::min(written, records)) * projects / records);
    };
    Outcome outcome;
    try {
        const BackgroundTask::Outcome ended = BackgroundTask::run(
            parent,
            {QStringLiteral("Выгрузка в Excel"), records,
             [projectsDone, projects](int written) { return progressText(projectsDone(written), projects); }},
            [&](TaskProgress& progress) {
                workbook.progress = &progress;
                try {
                    outcome.path = handOver.save(workbook);
                } catch (const SpreadsheetCancelled&) {
                    return false;
                }
                return true;
            });
        outcome.cancelled = ended == BackgroundTask::Outcome::Cancelled;
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    return outcome;
}

} // namespace SpreadsheetExport
