#pragma once

#include "SpreadsheetTable.h"
#include "widgets/GridColumn.h"

#include <QList>
#include <memory>

class Dataset;
class RowRuns;

// A table for a spreadsheet whose records are read from a long list a run at a time as the writer
// comes to them (RowRuns), so that no more than a run of rows is held however long the list is.
// The writer may work on a worker: each run is then read on the window thread, between what the
// window does, while the worker waits (WindowThreadCall). Numbers stay numbers, texts stay texts,
// nulls and the cells of a row gone since stay empty.
namespace SpreadsheetRunRows {

// `runRows` rows are read at a time: a few milliseconds of the window thread's time each.
SpreadsheetTable table(const std::shared_ptr<const RowRuns>& runs, const QList<GridColumn>& columns,
                       int runRows = 1000);
// The same of a long list's visible rows as they are now (Dataset::rowRuns), only the columns'
// fields read.
SpreadsheetTable table(const Dataset& list, const QList<GridColumn>& columns);

} // namespace SpreadsheetRunRows
