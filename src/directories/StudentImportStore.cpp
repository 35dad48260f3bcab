/*
 * Connects a student import to the database: directory turns the students dataset into
 * name-and-year pairs for the plan's duplicate check, and store hands the plan's added lines to
 * Students::addAll.
 */
#include "StudentImportStore.h"

#include "data/Dataset.h"

namespace StudentImportStore {

QList<KnownStudent> directory(const Dataset& students) {
    QList<KnownStudent> known;
    if (!students.isOpen())
        return known;
    const int fio = students.columnIndex(QStringLiteral("fio"));
    const int year = students.columnIndex(QStringLiteral("god_r"));
    // A list without the fio or god_r column yields no known students, so no line is refused as
    // already in the directory.
    if (fio < 0 || year < 0)
        return known;
    known.reserve(students.recordCount());
    for (int row = 0; row < students.recordCount(); ++row)
        known.append({students.textAt(row, fio), students.valueAt(row, year).toInt()});
    return known;
}

Outcome store(TDataModule3& dataModule, qint64 user, const StudentImportPlan& plan, const QString& requestKey,
              const Students::WaitForCommit& waiting) {
    QList<Students::NewStudent> students;
    for (const StudentImportPlan::Line& line : plan.lines())
        if (line.verdict == StudentImportPlan::Verdict::Add)
            students.append({line.fio, line.year});
    return Students::addAll(dataModule, user, students, requestKey, waiting);
}

} // namespace StudentImportStore
