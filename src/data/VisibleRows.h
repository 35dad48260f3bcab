#pragma once

#include "ResultTable.h"

#include <memory>
#include <vector>

// A dataset's visible rows as they stood at one moment, for reading on another thread: the rows read
// (shared with the dataset and never changed afterwards) and which of them were shown, in the order
// they were shown. It costs an index a row, however many columns the rows have.
struct VisibleRows {
    std::shared_ptr<const ResultTable> table;
    std::vector<int> fetched; // rows of `table`, in the dataset's order

    int count() const { return static_cast<int>(fetched.size()); }
};
