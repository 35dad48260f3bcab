#include "ReportWorkbook.h"

#include "AgreementInput.h"
#include "AgreementTables.h"
#include "CriteriaSheetColumns.h"
#include "SpreadsheetCells.h"
#include "SpreadsheetRowsCopy.h"
#include "SpreadsheetStaging.h"
#include "XlsxWorkbookWriter.h"

namespace ReportWorkbook {

QString summarySheetName() {
    return QStringLiteral("Отчет");
}

QString totalsSheetName() {
    return QStringLiteral("Итоги");
}

SpreadsheetWorkbook stage(const Dataset& report, const QList<GridColumn>& summaryColumns) {
    QStringList fields;
    for (const QList<GridColumn>* columns : {&summaryColumns, &CriteriaSheetColumns::all()})
        for (const GridColumn& column : *columns)
            fields << column.field;
    const std::shared_ptr<const SpreadsheetRowsCopy> rows = SpreadsheetRowsCopy::of(report, fields);

    SpreadsheetSheet summary;
    summary.name = summarySheetName();
    summary.table = SpreadsheetRowsCopy::table(rows, summaryColumns);
    summary.borderedHeaderColumns = XlsxWorkbookWriter::BorderedHeaderColumns;

    SpreadsheetSheet criteria;
    criteria.name = CriteriaSheetColumns::sheetName();
    criteria.table = SpreadsheetRowsCopy::table(rows, CriteriaSheetColumns::all());
    criteria.autoFilter = true;

    const AgreementInput agreement = AgreementInput::fromReport(report);
    return {summary, criteria, totalsSheet(GradeCounts::of(report)),
            AgreementTables::sheet(AgreementTables::make(ExpertAgreement::compute(agreement.projects), agreement))};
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
