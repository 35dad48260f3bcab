#include "RowRuns.h"

#include <algorithm>

DatasetWindow::KeyedRows RowRuns::read(int first, int rows) const {
    first = std::clamp(first, 0, count());
    const int last = std::clamp(first + std::max(rows, 0), first, count());
    return DatasetWindow::readRows(engine_, shape_, keys_->keys.data() + first, last - first);
}

int RowRuns::columnOf(const QString& field) const {
    for (qsizetype c = 0; c < shape_.columns.size(); ++c)
        if (shape_.columns[c].field == field)
            return static_cast<int>(c) + 1; // after the key
    return -1;
}
