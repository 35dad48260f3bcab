#pragma once

#include "ExpertAgreement.h"

#include <QHash>
#include <QString>

class Dataset;

// The marks the agreement is computed from, taken from the report's rows as shown (so it follows
// the report's filter): every project both experts have assessed, tallied as it is read, with the
// two experts' names.
struct AgreementInput {
    ExpertAgreement::Tally marks;
    QHash<qint64, QString> expertNames;

    static AgreementInput fromReport(const Dataset& report);
};
