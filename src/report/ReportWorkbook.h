#pragma once

#include "GradeCounts.h"
#include "SpreadsheetWorkbook.h"
#include "widgets/GridColumn.h"

#include <QList>

class Dataset;

// The workbook "в Excel" saves, from the report's rows as shown (same rows, same order):
//  1. "Отчет", the summary as the grid shows it (A1:AV1 framed, as it always was);
//  2. "Оценки по критериям", each assessor's marks under the criteria's short titles, with the
//     names of the tutor and of each expert before their marks, and a filter on the titles;
//  3. "Итоги", the number of projects per grade and not assessed, with a column chart of them;
//  4. "Согласованность", how far the two experts of the projects agree (AgreementTables).
// The records are read from the report's rows as they stood when the workbook was staged, on the
// thread that owns the dataset: the rows read are shared with the dataset (never changed in place;
// see DatasetSnapshot), with the order and the filter of the moment, and copied (values only) only
// while an edit shows over them. A long report read in windows is read a run at a time as the
// sheets are written, by the keys of the moment (SpreadsheetRunRows), and its fourth sheet is made
// then, from runs too. The staged workbook refers to no dataset and may be written on a worker
// while the dataset goes on.
namespace ReportWorkbook {

QString summarySheetName();
QString totalsSheetName();

SpreadsheetWorkbook stage(const Dataset& report, const QList<GridColumn>& summaryColumns);

// The sheet "Итоги" for the given counts: the table "Оценка" / "Проектов" with a row per grade,
// then "Всего"; the chart shows the grade rows.
SpreadsheetSheet totalsSheet(const GradeCounts& counts);

} // namespace ReportWorkbook
