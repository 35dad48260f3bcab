#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One value of a report staged for export to a spreadsheet.
struct SpreadsheetCell {
    enum class Kind { Empty, Number, Text } kind = Kind::Empty;
    double number = 0;
    QString text;
};

// A report staged for export: the column titles and the records, each record one cell per
// title in the same order. The records are read from their source when the writer asks for
// them, one at a time, so that a report of 100 000 rows is never held in memory twice.
struct SpreadsheetTable {
    QStringList titles;
    int rowCount = 0;
    std::function<void(int record, std::vector<SpreadsheetCell>& cells)> fillRecord;

    std::vector<SpreadsheetCell> record(int index) const {
        std::vector<SpreadsheetCell> cells;
        fillRecord(index, cells);
        return cells;
    }

    // A table whose records are already in memory.
    static SpreadsheetTable fromRows(const QStringList& titles, std::vector<std::vector<SpreadsheetCell>> rows) {
        SpreadsheetTable table;
        table.titles = titles;
        table.rowCount = static_cast<int>(rows.size());
        table.fillRecord = [held = std::move(rows)](int record, std::vector<SpreadsheetCell>& cells) {
            cells = held[static_cast<size_t>(record)];
        };
        return table;
    }
};
