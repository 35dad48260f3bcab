#pragma once

#include "ExpertAgreement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Dataset;
class RowRuns;

// The marks the agreement is computed from, taken from the report's rows as shown (so it follows
// the report's filter): every project both experts have assessed, tallied as it is read, with the
// two experts' names.
struct AgreementInput {
    ExpertAgreement::Tally marks;
    QHash<qint64, QString> expertNames;

    static AgreementInput fromReport(const Dataset& report);

    // The report's fields the agreement reads.
    static QStringList fields();
    // For a long report read in windows, its rows of `fields()` to be read a run at a time; null
    // for a report held whole (or closed), which fromReport reads at once.
    static std::shared_ptr<const RowRuns> runsOf(const Dataset& report);
    // From a long report's rows read a run at a time (`runs` of `fields()`, of the list named
    // `listName`), telling `advanced` the rows of each run once it is tallied. On a worker each run
    // is read on the window thread, which owns the connection (WindowThreadCall), the next one
    // while this one is tallied. Throws DbError.
    static AgreementInput fromRuns(const std::shared_ptr<const RowRuns>& runs, const QString& listName,
                                   const std::function<void(int rows)>& advanced = {});
};
