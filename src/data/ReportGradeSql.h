#pragma once

#include <QString>

// The report's total and grade of a project as SQL over one row of `proekt`, named by `row`
// ("proekt", or "NEW" in a trigger). The report's select and the grade a server keeps in each
// project's row are made of these, so that both give the same grade.
namespace ReportGradeSql {

// The experts' part of the total: the two experts' means of the first eight criteria, or the third
// expert's marks where he assessed (`third`: the schema has him). Null while a mark is missing.
QString expertsPart(const QString& row, bool third);

// The tutor's part: the sum of his marks. Null while a mark is missing.
QString tutorPart(const QString& row);

// The grade of `total` ('5' to '2'; null for a null total). Totals move in half points; the bands
// are thresholds so that 66.5, 57.5 and 47.5 get a grade too.
QString grade(const QString& total);

} // namespace ReportGradeSql
