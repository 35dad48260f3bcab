/*
 * Copies chosen fields of a dataset's visible rows into per-field columns of values, then serves
 * them as spreadsheet records. `of` runs on the dataset's thread and converts each value through
 * SpreadsheetStaging::cellOf. It stores a kind per row, plus number and text vectors sized only
 * when needed. `cell` turns that back into a cell. `table` maps grid columns to copied fields and
 * gives the writer a fillRecord that keeps the copy.
 */
#include "SpreadsheetRowsCopy.h"

#include "SpreadsheetStaging.h"
#include "data/Dataset.h"

std::shared_ptr<const SpreadsheetRowsCopy> SpreadsheetRowsCopy::of(const Dataset& dataset, const QStringList& fields) {
    auto copy = std::make_shared<SpreadsheetRowsCopy>();
    // A closed dataset gives zero rows, yet every field still gets a column, so fieldIndex finds
    // it.
    copy->rowCount_ = dataset.isOpen() ? dataset.recordCount() : 0;
    const size_t rows = size_t(copy->rowCount_);
    for (const QString& field : fields) {
        // A field listed twice is copied once; the later entries read the first column.
        if (copy->fieldIndex(field) >= 0)
            continue;
        Column& column = copy->columns_.emplace_back();
        column.field = field;
        // Every row starts Empty, so a null, or a field the dataset lacks, stays an empty cell.
        column.kinds.assign(rows, Empty);
        const int source = dataset.isOpen() ? dataset.columnIndex(field) : -1;
        if (source < 0)
            continue;
        for (size_t row = 0; row < rows; ++row) {
            SpreadsheetCell cell = SpreadsheetStaging::cellOf(dataset.valueAt(int(row), source));
            switch (cell.kind) {
            case SpreadsheetCell::Kind::Empty:
                break;
            case SpreadsheetCell::Kind::Number:
                // The numbers vector is sized only at the column's first number, so a text-only
                // column holds no doubles; the row's Kind decides which vector is read.
                if (column.numbers.empty())
                    column.numbers.resize(rows);
                column.numbers[row] = cell.number;
                column.kinds[row] = Number;
                break;
            case SpreadsheetCell::Kind::Text:
                if (column.texts.empty())
                    column.texts.resize(rows);
                column.texts[row] = std::move(cell.text);
                column.kinds[row] = Text;
                break;
            }
        }
    }
    return copy;
}

int SpreadsheetRowsCopy::fieldIndex(const QString& field) const {
    for (size_t k = 0; k < columns_.size(); ++k)
        if (columns_[k].field == field)
            return int(k);
    return -1;
}

SpreadsheetCell SpreadsheetRowsCopy::cell(int row, int field) const {
    SpreadsheetCell cell;
    if (field < 0)
        return cell;
    const Column& column = columns_[size_t(field)];
    switch (column.kinds[size_t(row)]) {
    case Empty:
        break;
    case Number:
        cell.kind = SpreadsheetCell::Kind::Number;
        cell.number = column.numbers[size_t(row)];
        break;
    case Text:
        cell.kind = SpreadsheetCell::Kind::Text;
        cell.text = column.texts[size_t(row)];
        break;
    }
    return cell;
}

SpreadsheetTable SpreadsheetRowsCopy::table(const std::shared_ptr<const SpreadsheetRowsCopy>& copy,
                                            const QList<GridColumn>& columns) {
    SpreadsheetTable table;
    std::vector<int> source;
    for (const GridColumn& column : columns) {
        table.titles << column.title;
        source.push_back(copy->fieldIndex(column.field));
    }
    table.rowCount = copy->rowCount();
    table.fillRecord = [copy, source](int row, std::vector<SpreadsheetCell>& cells) {
        cells.resize(source.size());
        for (size_t c = 0; c < source.size(); ++c)
            cells[c] = copy->cell(row, source[c]);
    };
    return table;
}
