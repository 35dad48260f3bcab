#pragma once

#include "SpreadsheetWorkbook.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class SpreadsheetHandOver;
class TaskStrip;

// A workbook saved on a worker while the user sees how far it has come, "Выгружено 40 000 из
// 100 000", with "Отменить", which stops the work and leaves no file: behind a modal progress
// window (save), or in a strip of the window that stays in use meanwhile (start).
namespace SpreadsheetExport {

struct Outcome {
    QString path;    // the saved workbook; empty when nothing was saved
    QString failure; // why it could not be saved; empty when it was, or when the user stopped it
    bool cancelled = false;
    bool unread = false; // the failure was the database's: rows read as the sheets were written
};

// Saves `workbook` through `handOver` on a worker. The workbook must hold plain copies of its rows
// (ReportWorkbook::stage makes such); `projects` is the report's row count the window speaks of.
Outcome save(QWidget* parent, SpreadsheetHandOver& handOver, SpreadsheetWorkbook workbook, int projects);

// The same without waiting: the progress shows in `strip`, and `ended` gets the outcome on the
// window thread once the work has ended. The hand-over is kept until then. Returns false, starting
// nothing, while the strip runs other work.
bool start(TaskStrip& strip, std::shared_ptr<SpreadsheetHandOver> handOver, SpreadsheetWorkbook workbook, int projects,
           std::function<void(const Outcome&)> ended);

// What the progress window says when `done` of `total` projects are written: "Выгружено 40 000 из
// 100 000", the numbers grouped as the Russian locale groups them.
QString progressText(int done, int total);

} // namespace SpreadsheetExport
