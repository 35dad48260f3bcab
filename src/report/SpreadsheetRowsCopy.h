#pragma once

#include "SpreadsheetTable.h"
#include "widgets/GridColumn.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class Dataset;

// The visible rows of a dataset as values only, copied on the thread that owns the dataset so that
// a workbook can be written from them on a worker: the copy holds no reference to the dataset, and
// the dataset may change or go while the copy is in use. Each field is copied once however many
// sheets show it; numbers and texts are kept in columns of their own, so the copy costs about nine
// bytes a number.
class SpreadsheetRowsCopy {
public:
    // Copies the given fields of every visible row, in the dataset's order; a field the dataset
    // lacks stays empty.
    static std::shared_ptr<const SpreadsheetRowsCopy> of(const Dataset& dataset, const QStringList& fields);

    int rowCount() const { return rowCount_; }
    SpreadsheetCell cell(int row, int field) const;

    // A table of the given columns (titles and fields) whose records are read from the copy; the
    // table keeps the copy.
    static SpreadsheetTable table(const std::shared_ptr<const SpreadsheetRowsCopy>& copy,
                                  const QList<GridColumn>& columns);

private:
    enum Kind : unsigned char { Empty, Number, Text };
    struct Column {
        QString field;
        std::vector<Kind> kinds;
        std::vector<double> numbers; // only once the column has a number
        std::vector<QString> texts;  // only once the column has a text
    };

    int fieldIndex(const QString& field) const;

    int rowCount_ = 0;
    std::vector<Column> columns_;
};
