#include "StudentImportStore.h"

#include "data/TDataModule3.h"
#include "data/Transaction.h"

namespace StudentImportStore {

QList<KnownStudent> directory(const Dataset& students) {
    QList<KnownStudent> known;
    if (!students.isOpen())
        return known;
    const int fio = students.columnIndex(QStringLiteral("fio"));
    const int year = students.columnIndex(QStringLiteral("god_r"));
    if (fio < 0 || year < 0)
        return known;
    known.reserve(students.recordCount());
    for (int row = 0; row < students.recordCount(); ++row)
        known.append({students.textAt(row, fio), students.valueAt(row, year).toInt()});
    return known;
}

int store(TDataModule3& dataModule, const StudentImportPlan& plan) {
    int added = 0;
    Transaction transaction(dataModule.engine());
    for (const StudentImportPlan::Line& line : plan.lines()) {
        if (line.verdict != StudentImportPlan::Verdict::Add)
            continue;
        dataModule.ADOQuery18->exec({{QStringLiteral("p1"), line.fio}, {QStringLiteral("p2"), line.year}});
        ++added;
    }
    transaction.commit();
    return added;
}

} // namespace StudentImportStore
