#pragma once

#include "SpreadsheetTable.h"

// The cells of the tables the program builds itself (the totals, the experts' agreement), as
// opposed to those staged from the report's rows.
namespace SpreadsheetCells {

SpreadsheetCell textCell(const QString& text);
// A number with the text a window shows for it, with `decimals` places (the workbook writes the
// number itself); NaN (a figure undefined for too few data) gives an empty cell.
SpreadsheetCell numberCell(double number, int decimals = 3);

} // namespace SpreadsheetCells
