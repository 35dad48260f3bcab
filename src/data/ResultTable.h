#pragma once

#include "ColumnStore.h"

#include <QHash>
#include <QStringList>
#include <vector>

// All rows of one select, column by column, with the result's column names.
struct ResultTable {
    QStringList names;
    std::vector<ColumnStore> columns;
    int rowCount = 0;

    int columnIndex(const QString& name) const { return names.indexOf(name); }
    // Appends the rows of `more`, a result with the same columns.
    void appendRows(const ResultTable& more) {
        for (size_t c = 0; c < columns.size(); ++c)
            for (int r = 0; r < more.rowCount; ++r)
                columns[c].appendCell(more.columns[c], r);
        rowCount += more.rowCount;
    }
};
