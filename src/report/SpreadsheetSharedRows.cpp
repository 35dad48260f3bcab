/*
 * Turns a VisibleRows snapshot into a spreadsheet table without copying values. cellOf reads one
 * stored value by its column's kind. table resolves each grid column to a ColumnStore pointer
 * once, then reads records through the snapshot's fetched row indexes.
 */
#include "SpreadsheetSharedRows.h"

#include <vector>

namespace SpreadsheetSharedRows {

SpreadsheetCell cellOf(const ColumnStore& store, int row) {
    SpreadsheetCell cell;
    if (store.isNull(row))
        return cell;
    switch (store.kind()) {
    case ColumnStore::Kind::Integer:
    case ColumnStore::Kind::Real:
        cell.kind = SpreadsheetCell::Kind::Number;
        cell.number = store.number(row);
        break;
    case ColumnStore::Kind::Text:
        cell.kind = SpreadsheetCell::Kind::Text;
        cell.text = store.textView(row).toString();
        break;
    case ColumnStore::Kind::Empty:
        break;
    }
    return cell;
}

SpreadsheetTable table(const std::shared_ptr<const VisibleRows>& rows, const QList<GridColumn>& columns) {
    SpreadsheetTable table;
    std::vector<const ColumnStore*> source;
    source.reserve(size_t(columns.size()));
    for (const GridColumn& column : columns) {
        table.titles << column.title;
        const int index = rows->table ? rows->table->columnIndex(column.field) : -1;
        // A field the rows lack keeps a null pointer and gives empty cells in every record.
        source.push_back(index >= 0 ? &rows->table->columns[size_t(index)] : nullptr);
    }
    table.rowCount = rows->table ? rows->count() : 0;
    // The column stores belong to the shared rows the function keeps.
    table.fillRecord = [rows, source](int record, std::vector<SpreadsheetCell>& cells) {
        cells.resize(source.size());
        // The record number is the visible position; fetched maps it to the row in the column
        // stores.
        const int fetched = rows->fetched[size_t(record)];
        for (size_t c = 0; c < source.size(); ++c)
            cells[c] = source[c] ? cellOf(*source[c], fetched) : SpreadsheetCell();
    };
    return table;
}

} // namespace SpreadsheetSharedRows
