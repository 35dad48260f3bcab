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
};
