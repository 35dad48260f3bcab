#pragma once

#include "ColumnStore.h"
#include "ResultTable.h"

#include <QtGlobal>
#include <vector>

// The order a list is sorted in by one of its columns, for the rows held and for the keys of a list
// read in windows alike: ascending, nulls first, rows that sort equal in the order they came. Texts
// go in the Russian order (RussianOrder); numbers as numbers.
namespace ColumnOrder {

// The place of each distinct text of a text column in the Russian order; texts equal under the
// order keep a fixed place by their exact text. Empty for a column of another kind.
std::vector<quint32> textRanks(const ColumnStore& store);

// Sorts `rows` (rows of `store`) by their cells. A text column is sorted by its texts' places
// (`ranks`, from textRanks), one counting pass over the rows; any other column by its numbers.
void sort(std::vector<int>& rows, const ColumnStore& store, const std::vector<quint32>& ranks);

// The rows of `table` sorted by its column `column`, the rows that sort equal in the order they
// are in `table`.
ResultTable sorted(const ResultTable& table, int column);

} // namespace ColumnOrder
