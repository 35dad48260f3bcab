#pragma once

#include "SpreadsheetTable.h"
#include "data/RussianNumbers.h"
#include "widgets/GridColumn.h"

#include <QList>
#include <QLocale>
#include <QVariant>
#include <memory>

class Dataset;

// Copies a report as its grid shows it into a table for a spreadsheet: the grid's titles, then
// every visible row of the dataset with one cell per grid column, in grid order. Numbers stay
// numbers, texts stay texts, nulls stay empty.
namespace SpreadsheetStaging {

// Reads the visible rows directly, when the table's records are asked for; the dataset's
// current row is not moved, and the dataset must stay as it is while the table is in use. A long
// list read in windows is read a run at a time instead, as the rows stand now (SpreadsheetRunRows).
SpreadsheetTable stage(const Dataset& dataset, const QList<GridColumn>& columns);

// A dataset's value as a staged cell: integers and reals are numbers, nulls empty, the rest text.
SpreadsheetCell cellOf(const QVariant& value);

// A staged cell as the grid writes it: empty for Empty, numbers in their shortest form with the
// locale's decimal separator (1,5 in Russian, the default), texts unchanged.
QString cellText(const SpreadsheetCell& cell, const QLocale& locale = RussianNumbers::locale());

} // namespace SpreadsheetStaging
