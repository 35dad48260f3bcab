#include "ReportWorkbook.h"

#include "AgreementInput.h"
#include "AgreementTables.h"
#include "CriteriaSheetColumns.h"
#include "SpreadsheetCells.h"
#include "SpreadsheetRowsCopy.h"
#include "SpreadsheetRunRows.h"
#include "SpreadsheetSharedRows.h"
#include "SpreadsheetStaging.h"
#include "XlsxWorkbookWriter.h"
#include "data/Dataset.h"
#include "data/RowRuns.h"

#include <utility>

namespace ReportWorkbook {

QString summarySheetName() {
    return QStringLiteral("Отчет");
}

QString totalsSheetName() {
    return QStringLiteral("Итоги");
}

namespace {

// The two sheets of records read from the report's rows as they stand now: the rows read, shared
// with the dataset, when they are what the report shows; a copy of the values while an edit shows
// over them.
std::pair<SpreadsheetTable, SpreadsheetTable> recordTables(const Dataset& report,
                                                           const QList<GridColumn>& summaryColumns) {
    const QList<GridColumn>& criteriaColumns = CriteriaSheetColumns::all();
    if (report.isOpen()) {
        auto shared = std::make_shared<const VisibleRows>(report.visibleRows());
        if (shared->table)
            return {SpreadsheetSharedRows::table(shared, summaryColumns),
                    SpreadsheetSharedRows::table(shared, criteriaColumns)};
    }
    QStringList fields;
    for (const QList<GridColumn>* columns : {&summaryColumns, &criteriaColumns})
        for (const GridColumn& column : *columns)
            fields << column.field;
    const std::shared_ptr<const SpreadsheetRowsCopy> copy = SpreadsheetRowsCopy::of(report, fields);
    return {SpreadsheetRowsCopy::table(copy, summaryColumns), SpreadsheetRowsCopy::table(copy, criteriaColumns)};
}

SpreadsheetSheet agreementSheetOf(const AgreementInput& input) {
    return AgreementTables::sheet(AgreementTables::make(input.marks.result(), input));
}

// The sheet "Согласованность". A long report's is made as it is written, from its rows read a run
// at a time then: going through every row takes seconds at a million.
SpreadsheetSheet agreementSheet(const Dataset& report) {
    const std::shared_ptr<const RowRuns> runs = AgreementInput::runsOf(report);
    if (!runs)
        return agreementSheetOf(AgreementInput::fromReport(report));
    SpreadsheetSheet late;
    late.name = AgreementTables::sheetName();
    late.table.rowCount = runs->count();
    late.make = [runs, listName = report.objectName()](const SpreadsheetSheet::Advanced& advanced) {
        return agreementSheetOf(AgreementInput::fromRuns(runs, listName, advanced));
    };
    return late;
}

} // namespace

SpreadsheetWorkbook stage(const Dataset& report, const QList<GridColumn>& summaryColumns) {
    // A long report read in windows is read a run at a time as each sheet is written.
    auto [summaryTable, criteriaTable] = report.isWindowed()
                                             ? std::pair{SpreadsheetRunRows::table(report, summaryColumns),
                                                         SpreadsheetRunRows::table(report, CriteriaSheetColumns::all())}
                                             : recordTables(report, summaryColumns);

    SpreadsheetSheet summary;
    summary.name = summarySheetName();
    summary.table = std::move(summaryTable);
    summary.borderedHeaderColumns = XlsxWorkbookWriter::BorderedHeaderColumns;

    SpreadsheetSheet criteria;
    criteria.name = CriteriaSheetColumns::sheetName();
    criteria.table = std::move(criteriaTable);
    criteria.autoFilter = true;

    return {summary, criteria, totalsSheet(GradeCounts::of(report)), agreementSheet(report)};
}

SpreadsheetSheet totalsSheet(const GradeCounts& counts) {
    std::vector<std::vector<SpreadsheetCell>> rows;
    for (int category = 0; category < GradeCounts::categoryCount; ++category)
        rows.push_back({SpreadsheetCells::textCell(GradeCounts::label(category)),
                        SpreadsheetCells::numberCell(counts.count(category), 0)});
    rows.push_back(
        {SpreadsheetCells::textCell(QStringLiteral("Всего")), SpreadsheetCells::numberCell(counts.total(), 0)});

    SpreadsheetSheet sheet;
    sheet.name = totalsSheetName();
    sheet.table = SpreadsheetTable::fromRows({QStringLiteral("Оценка"), QStringLiteral("Проектов")}, std::move(rows));
    sheet.frozenHeader = false;
    sheet.chart = SpreadsheetChart{QStringLiteral("Проекты по оценкам"), 0, 1, 0, GradeCounts::categoryCount};
    return sheet;
}

} // namespace ReportWorkbook
