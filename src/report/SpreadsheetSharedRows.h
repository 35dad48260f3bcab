#pragma once

#include "SpreadsheetTable.h"
#include "data/VisibleRows.h"
#include "widgets/GridColumn.h"

#include <QList>

// A table for a spreadsheet whose records are read straight from a dataset's visible rows as they
// stood when it was made (VisibleRows): no value is copied, the dataset may change or go while the
// table is written on a worker, and every table made from one VisibleRows shares it. Numbers stay
// numbers, texts stay texts, nulls stay empty, as SpreadsheetStaging gives them; a column the rows
// lack stays empty.
namespace SpreadsheetSharedRows {

SpreadsheetTable table(const std::shared_ptr<const VisibleRows>& rows, const QList<GridColumn>& columns);

// A value read as a staged cell.
SpreadsheetCell cellOf(const ColumnStore& store, int row);

} // namespace SpreadsheetSharedRows
