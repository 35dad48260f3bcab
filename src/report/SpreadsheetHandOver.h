#pragma once

#include "SpreadsheetWorkbook.h"

#include <QString>

// Hands a staged report to the user's spreadsheet program: first saved as a workbook, then opened.
class SpreadsheetHandOver {
public:
    virtual ~SpreadsheetHandOver() = default;

    // Saves the sheets as a new workbook and returns its path. Throws std::runtime_error with the
    // reason when the workbook cannot be written, and SpreadsheetCancelled when the workbook's
    // progress was cancelled; nothing half-written is left then. May run on a worker thread.
    virtual QString save(const SpreadsheetWorkbook& sheets) = 0;

    // Opens the saved workbook in the desktop's program for it; false when nothing could open it.
    virtual bool open(const QString& path) = 0;
};
