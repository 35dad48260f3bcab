#pragma once

#include "SpreadsheetWorkbook.h"
#include "data/JournalQuery.h"

#include <QString>

class Engine;
class QWidget;
class SpreadsheetHandOver;

// "Выгрузить в Excel" of the journal: the entries a filter selects, newest first, as a workbook of
// one sheet "Журнал изменений" in the reader's columns, written by the report's spreadsheet export.
namespace JournalExport {

// The workbook of every entry `filter` selects (read now, page by page). Throws DbError.
SpreadsheetWorkbook workbook(Engine& engine, const JournalFilter& filter);

// Reads the entries, saves them behind the export's progress window and opens the workbook; a
// failure is told. Returns the saved path, or "" when nothing was saved. Throws DbError.
QString run(QWidget* parent, SpreadsheetHandOver& handOver, Engine& engine, const JournalFilter& filter);

} // namespace JournalExport
