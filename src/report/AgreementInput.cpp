#include "AgreementInput.h"

#include "data/Criteria.h"
#include "data/Dataset.h"
#include "data/DbError.h"

namespace {

int columnOf(const Dataset& report, const QString& field) {
    const int column = report.columnIndex(field);
    if (column < 0)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("%1: поле \"%2\" не найдено").arg(report.objectName(), field));
    return column;
}

} // namespace

AgreementInput AgreementInput::fromReport(const Dataset& shown) {
    // Every row at once: a long report read in windows is read whole for this.
    const std::shared_ptr<const Dataset> everyRow = shown.everyRow();
    const Dataset& report = *everyRow;
    AgreementInput input;
    if (!report.isOpen())
        return input;
    const int firstDone = columnOf(report, QStringLiteral("oc_e1")), secondDone = columnOf(report, "oc_e2");
    const int firstId = columnOf(report, QStringLiteral("id_e1")), secondId = columnOf(report, "id_e2");
    const int firstName = columnOf(report, QStringLiteral("Выражение1")),
              secondName = columnOf(report, QStringLiteral("Выражение2"));
    std::array<int, ExpertAgreement::criteriaCount> first{}, second{};
    const QStringList firstColumns = Criteria::expertColumns(1), secondColumns = Criteria::expertColumns(2);
    for (size_t k = 0; k < first.size(); ++k) {
        first[k] = columnOf(report, firstColumns[static_cast<qsizetype>(k)]);
        second[k] = columnOf(report, secondColumns[static_cast<qsizetype>(k)]);
    }
    const int rows = report.recordCount();
    input.projects.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        if (report.valueAt(row, firstDone).toInt() != 1 || report.valueAt(row, secondDone).toInt() != 1)
            continue;
        ExpertAgreement::ProjectMarks marks;
        marks.firstExpert = report.valueAt(row, firstId).toLongLong();
        marks.secondExpert = report.valueAt(row, secondId).toLongLong();
        bool complete = true;
        for (size_t k = 0; k < first.size() && complete; ++k) {
            const QVariant a = report.valueAt(row, first[k]), b = report.valueAt(row, second[k]);
            complete = !a.isNull() && !b.isNull();
            marks.first[k] = std::clamp(a.toInt(), 0, 2);
            marks.second[k] = std::clamp(b.toInt(), 0, 2);
        }
        if (!complete)
            continue;
        for (const auto& [id, column] :
             {std::pair{marks.firstExpert, firstName}, std::pair{marks.secondExpert, secondName}})
            if (!input.expertNames.contains(id))
                input.expertNames.insert(id, report.textAt(row, column));
        input.projects.push_back(marks);
    }
    return input;
}
