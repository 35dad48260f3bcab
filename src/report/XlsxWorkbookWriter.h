#pragma once

#include "SpreadsheetTable.h"
#include "SpreadsheetWorkbook.h"

#include <QString>

// Writes staged tables as an .xlsx workbook, one worksheet each, in order: the titles in row 1
// (columns A, B, ...), the records from row 2 in the same columns. Number cells become numeric
// cells, Text cells strings, Empty cells (and Number cells holding NaN or infinity) stay blank.
//
// Header look: row 1 is bold and the whole row is filled with RGB C0FFC0; the header cells the
// sheet asks for (the summary: A1:AV1, the first 48 columns, whether or not they carry a title)
// have a thin border on all sides. Row 1 is frozen unless the sheet says otherwise; a sheet may
// ask for an autofilter over its titles and for a column chart of its own cells.
//
// Rows are streamed to disk as they are written, so memory stays flat whatever the tables' size
// (libxlsxwriter's constant-memory mode: each sheet's rows in order, texts inline in their cells,
// its temporary files beside the target).
// The workbook is written to a temporary file in the target folder and renamed into place only
// on success, replacing an existing file of that name. Any failure throws std::runtime_error with
// a message naming the path and the cause; the target file is then left untouched. When the
// workbook has a progress, the records written are counted there, and a request to stop throws
// SpreadsheetCancelled, leaving the target untouched and no temporary file behind.
class XlsxWorkbookWriter {
public:
    // Number of leading header cells of the summary (A1:AV1) that get the thin border.
    static constexpr int BorderedHeaderColumns = 48;
    // Fill colour of the header row (0xRRGGBB).
    static constexpr unsigned HeaderFillRgb = 0xC0FFC0;

    static void write(const QString& path, const SpreadsheetWorkbook& sheets);
    // A workbook of one sheet with the summary's header look.
    static void write(const QString& path, const SpreadsheetTable& table, const QString& sheetName);
};
