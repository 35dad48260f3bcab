#include "SpreadsheetStaging.h"

#include "SpreadsheetRunRows.h"
#include "data/Dataset.h"
#include "widgets/CellText.h"

#include <vector>

namespace SpreadsheetStaging {

SpreadsheetTable stage(const Dataset& dataset, const QList<GridColumn>& columns) {
    // A long report read in windows is read a run at a time as the table's records are asked for.
    if (dataset.isWindowed())
        return SpreadsheetRunRows::table(dataset, columns);
    SpreadsheetTable table;
    std::vector<int> source;
    source.reserve(static_cast<size_t>(columns.size()));
    for (const GridColumn& column : columns) {
        table.titles << column.title;
        source.push_back(dataset.columnIndex(column.field));
    }
    if (!dataset.isOpen())
        return table;

    table.rowCount = dataset.recordCount();
    // The rows are the dataset's own: it must outlive the table.
    table.fillRecord = [rows = &dataset, source](int row, std::vector<SpreadsheetCell>& cells) {
        cells.assign(source.size(), SpreadsheetCell());
        for (size_t c = 0; c < source.size(); ++c)
            if (source[c] >= 0)
                cells[c] = cellOf(rows->valueAt(row, source[c]));
    };
    return table;
}

SpreadsheetCell cellOf(const QVariant& value) {
    SpreadsheetCell cell;
    if (value.isNull())
        return cell;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        cell.kind = SpreadsheetCell::Kind::Number;
        cell.number = value.toDouble();
        break;
    default:
        cell.kind = SpreadsheetCell::Kind::Text;
        cell.text = value.toString(); // shares the value's string, no copy
        break;
    }
    return cell;
}

QString cellText(const SpreadsheetCell& cell, const QLocale& locale) {
    switch (cell.kind) {
    case SpreadsheetCell::Kind::Empty:
        return {};
    case SpreadsheetCell::Kind::Number:
        return ::cellText(QVariant(cell.number), QString(), locale);
    case SpreadsheetCell::Kind::Text:
        return cell.text;
    }
    return {};
}

} // namespace SpreadsheetStaging
