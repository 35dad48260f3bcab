#include "ReportGradeSql.h"

#include "Criteria.h"

#include <QStringList>

namespace ReportGradeSql {

QString expertsPart(const QString& row, bool third) {
    // The means summed, as one sum halved (the same number: halves add exactly). Written out, not
    // as a sum of the criteria's means: the engine would evaluate each mean again for every use of
    // the total in the grade.
    const QStringList first = Criteria::expertColumns(1), second = Criteria::expertColumns(2),
                      thirdMarks = Criteria::expertColumns(3);
    QStringList firstEight, thirdEight;
    for (qsizetype k = 0; k < 8; ++k) {
        firstEight << QStringLiteral("%1.%2+%1.%3").arg(row, first[k], second[k]);
        thirdEight << QStringLiteral("%1.%2").arg(row, thirdMarks[k]);
    }
    // A real division on both engines; "2.0" would make the server compute in its slow numeric type.
    const QString meansSum = "(" + firstEight.join("+") + ")/CAST(2 AS DOUBLE PRECISION)";
    if (!third)
        return meansSum;
    return QStringLiteral("CASE WHEN %1.oc_e3=1 THEN CAST(%2 AS DOUBLE PRECISION) ELSE %3 END")
        .arg(row, thirdEight.join("+"), meansSum);
}

QString tutorPart(const QString& row) {
    QStringList marks;
    for (const QString& column : Criteria::tutorColumns())
        marks << row + "." + column;
    return "(" + marks.join("+") + ")";
}

QString grade(const QString& total) {
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1>=67 THEN '5' WHEN %1>=58 THEN '4' "
                          "WHEN %1>=48 THEN '3' ELSE '2' END")
        .arg(total);
}

} // namespace ReportGradeSql
