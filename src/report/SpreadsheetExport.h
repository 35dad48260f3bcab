#pragma once

#include "SpreadsheetWorkbook.h"

#include <QString>

class QWidget;
class SpreadsheetHandOver;

// The report's workbook saved on a worker behind a progress window, "Выгружено 40 000 из 100 000",
// with "Отменить", which stops the work and leaves no file. The window thread keeps drawing.
namespace SpreadsheetExport {

struct Outcome {
    QString path;    // the saved workbook; empty when nothing was saved
    QString failure; // why it could not be saved; empty when it was, or when the user stopped it
    bool cancelled = false;
};

// Saves `workbook` through `handOver` on a worker. The workbook must hold plain copies of its rows
// (ReportWorkbook::stage makes such); `projects` is the report's row count the window speaks of.
Outcome save(QWidget* parent, SpreadsheetHandOver& handOver, SpreadsheetWorkbook workbook, int projects);

// What the progress window says when `done` of `total` projects are written: "Выгружено 40 000 из
// 100 000", the numbers grouped as the Russian locale groups them.
QString progressText(int done, int total);

} // namespace SpreadsheetExport
