#include "SpreadsheetRunRows.h"

#include "SpreadsheetSharedRows.h"
#include "data/Dataset.h"
#include "data/RowRuns.h"
#include "data/WindowThreadCall.h"

#include <algorithm>
#include <vector>

namespace SpreadsheetRunRows {

namespace {

// The run the writer is in, kept between its records, and the next one, asked for ahead so that
// the window thread reads it while the writer writes this one.
struct Reading {
    std::shared_ptr<const RowRuns> runs;
    int runRows = 0;
    std::vector<int> source; // per column of the table, its column of a run's rows, or -1
    int first = -1;          // the first record of the run held
    DatasetWindow::KeyedRows run;
    std::unique_ptr<WindowThreadCall::Pending<DatasetWindow::KeyedRows>> next;
    int nextFirst = -1;

    std::unique_ptr<WindowThreadCall::Pending<DatasetWindow::KeyedRows>> ask(int start) const {
        return std::make_unique<WindowThreadCall::Pending<DatasetWindow::KeyedRows>>(
            [from = runs, start, rows = runRows] { return from->read(start, rows); });
    }

    void reach(int record) {
        if (first >= 0 && record >= first && record - first < static_cast<int>(run.resultRow.size()))
            return;
        const int start = record - record % runRows;
        run = (next && nextFirst == start ? std::move(next) : ask(start))->take();
        first = start;
        next.reset();
        nextFirst = start + runRows;
        if (nextFirst < runs->count())
            next = ask(nextFirst);
    }
};

} // namespace

SpreadsheetTable table(const std::shared_ptr<const RowRuns>& runs, const QList<GridColumn>& columns, int runRows) {
    SpreadsheetTable table;
    auto reading = std::make_shared<Reading>();
    reading->runs = runs;
    reading->runRows = std::max(runRows, 1);
    for (const GridColumn& column : columns) {
        table.titles << column.title;
        reading->source.push_back(runs->columnOf(column.field));
    }
    table.rowCount = runs->count();
    table.fillRecord = [reading](int record, std::vector<SpreadsheetCell>& cells) {
        reading->reach(record);
        cells.assign(reading->source.size(), SpreadsheetCell());
        const int at = reading->run.resultRow[static_cast<size_t>(record - reading->first)];
        if (at < 0)
            return; // gone since the list was read
        for (size_t c = 0; c < reading->source.size(); ++c)
            if (reading->source[c] >= 0)
                cells[c] = SpreadsheetSharedRows::cellOf(reading->run.rows.columns[size_t(reading->source[c])], at);
    };
    return table;
}

SpreadsheetTable table(const Dataset& list, const QList<GridColumn>& columns) {
    QStringList fields;
    for (const GridColumn& column : columns)
        fields << column.field;
    return table(list.rowRuns(fields), columns);
}

} // namespace SpreadsheetRunRows
