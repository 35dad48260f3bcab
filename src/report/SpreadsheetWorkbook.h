#pragma once

#include "SpreadsheetTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class WorkProgress;

// A column chart drawn from a sheet's own table: one bar per record, named by the record's text
// in one column (in the legend), as high as its number in another, with the number written on it.
struct SpreadsheetChart {
    QString title;
    int categoryColumn = 0;
    int valueColumn = 1;
    int firstRecord = 0; // the records the chart shows, counted from the first below the titles
    int recordCount = 0;
};

// One worksheet of a workbook to write: its name, its table (titles in the first row, then the
// records), how its header row looks, and a chart beside the table if it has one.
struct SpreadsheetSheet {
    QString name;
    SpreadsheetTable table;
    // The header cells that get a frame: the first this many (the summary frames A1:AV1 only),
    // or every titled one when negative.
    int borderedHeaderColumns = -1;
    bool frozenHeader = true;
    bool autoFilter = false;
    std::optional<SpreadsheetChart> chart;

    // When set, the sheet is made only as it is written, on the writer's thread, from rows read
    // then: a sheet whose making reads every row (the experts' agreement of a long report) does
    // not hold up its staging. `make` gives the sheet to write in place of this one, telling
    // `advanced` the rows it has read as it goes; until then `table.rowCount` stands for those rows
    // in the workbook's progress.
    using Advanced = std::function<void(int rows)>;
    std::function<SpreadsheetSheet(const Advanced& advanced)> make;

    // The sheet as it is written: made now if it is made late.
    SpreadsheetSheet ready(const Advanced& advanced = [](int) {}) const { return make ? make(advanced) : *this; }
};

// How a workbook prints and what it says of itself: every sheet landscape, fitted to the page's
// width with its title row on every page, a page header of `heading` lines (the system's title, the
// filter in words, the date) and the page number at the foot; the document's title, author and
// creation time. None of it adds a row to a sheet.
struct SpreadsheetPrint {
    QStringList heading;
    QString title;
    QString author;
    QDateTime created;
};

// Thrown by whatever writes a workbook when its progress was cancelled; nothing is left on disk.
struct SpreadsheetCancelled {};

// The sheets of a workbook, in order, and how it prints.
struct SpreadsheetWorkbook : QList<SpreadsheetSheet> {
    using QList<SpreadsheetSheet>::QList;
    SpreadsheetPrint print;
    // When set, the writer counts there the records written so far (of every sheet) and gives up
    // once it is cancelled, throwing SpreadsheetCancelled.
    WorkProgress* progress = nullptr;

    int recordCount() const {
        int records = 0;
        for (const SpreadsheetSheet& sheet : *this)
            records += sheet.table.rowCount;
        return records;
    }
};
