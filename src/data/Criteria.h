#pragma once

#include <QList>
#include <QString>

// One assessment criterion: its text, the drop-down that takes its mark, the statement
// parameter the mark is bound to and the column of proekt that receives it.
struct Criterion {
    QString text;
    QString comboName;
    QString param;
    QString column;       // tutor: the one column; expert: the first expert's column
    QString secondColumn; // expert only: the second expert's column
};

// Criteria shown together: a tab of the tutor's page control, or a captioned group of the
// expert's view.
struct CriteriaGroup {
    QString name; // objectName of the tab page; empty for the expert's groups
    QString caption;
    QList<Criterion> criteria;
};

namespace Criteria {

// The tutor's 27 criteria on four tabs, in the order shown (statement ADOQuery10).
const QList<CriteriaGroup>& tutor();
// The experts' 10 criteria in two groups (statements ADOQuery12 and ADOQuery13).
const QList<CriteriaGroup>& expert();

// All criteria of the groups, top to bottom.
QList<Criterion> flatten(const QList<CriteriaGroup>& groups);

} // namespace Criteria
