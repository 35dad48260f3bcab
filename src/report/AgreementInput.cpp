#include "AgreementInput.h"

#include "data/Criteria.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/RowRuns.h"
#include "data/WindowThreadCall.h"

namespace {

// `column`, where a field of the list named `listName` stands; a field missing is an error.
int found(int column, const QString& listName, const QString& field) {
    if (column < 0)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: поле \"%2\" не найдено").arg(listName, field));
    return column;
}

// The columns the agreement reads.
struct AgreementColumns {
    int firstDone, secondDone, firstId, secondId, firstName, secondName;
    std::array<int, ExpertAgreement::criteriaCount> first{}, second{};

    // The fields read, every one a column of the report.
    static QStringList fields() {
        return QStringList{"oc_e1", "oc_e2", "id_e1", "id_e2", "Выражение1", "Выражение2"} +
               Criteria::expertColumns(1) + Criteria::expertColumns(2);
    }

    // Finds every field of `fields()`, in its order, with `columnOf`.
    template <typename ColumnOf> static AgreementColumns find(ColumnOf columnOf) {
        const QStringList names = fields();
        std::vector<int> at;
        at.reserve(static_cast<size_t>(names.size()));
        for (const QString& name : names)
            at.push_back(columnOf(name));
        AgreementColumns found{at[0], at[1], at[2], at[3], at[4], at[5]};
        const size_t count = found.first.size();
        for (size_t k = 0; k < count; ++k) {
            found.first[k] = at[6 + k];
            found.second[k] = at[6 + count + k];
        }
        return found;
    }
};

// Adds one row of the report to `input` when both experts have assessed it in full; `value` and
// `text` read its columns.
template <typename Value, typename Text>
void addRow(AgreementInput& input, const AgreementColumns& columns, Value value, Text text) {
    if (value(columns.firstDone).toInt() != 1 || value(columns.secondDone).toInt() != 1)
        return;
    ExpertAgreement::ProjectMarks marks;
    marks.firstExpert = value(columns.firstId).toLongLong();
    marks.secondExpert = value(columns.secondId).toLongLong();
    for (size_t k = 0; k < columns.first.size(); ++k) {
        const QVariant a = value(columns.first[k]), b = value(columns.second[k]);
        if (a.isNull() || b.isNull())
            return;
        marks.first[k] = std::clamp(a.toInt(), 0, 2);
        marks.second[k] = std::clamp(b.toInt(), 0, 2);
    }
    for (const auto& [id, column] :
         {std::pair{marks.firstExpert, columns.firstName}, std::pair{marks.secondExpert, columns.secondName}})
        if (!input.expertNames.contains(id))
            input.expertNames.insert(id, text(column));
    input.marks.add(marks);
}

// Rows a read brings, for a long report read a run at a time.
constexpr int runRows = 5000;

} // namespace

QStringList AgreementInput::fields() {
    return AgreementColumns::fields();
}

std::shared_ptr<const RowRuns> AgreementInput::runsOf(const Dataset& report) {
    return report.isOpen() ? report.rowRuns(fields()) : nullptr;
}

AgreementInput AgreementInput::fromRuns(const std::shared_ptr<const RowRuns>& runs, const QString& listName,
                                        const std::function<void(int rows)>& advanced) {
    AgreementInput input;
    const AgreementColumns columns =
        AgreementColumns::find([&](const QString& field) { return found(runs->columnOf(field), listName, field); });
    using Run = WindowThreadCall::Pending<DatasetWindow::KeyedRows>;
    const auto ask = [&runs](int first) {
        return std::make_unique<Run>([runs, first] { return runs->read(first, runRows); });
    };
    std::unique_ptr<Run> next = runs->count() > 0 ? ask(0) : nullptr;
    for (int first = 0; next; first += runRows) {
        const DatasetWindow::KeyedRows run = next->take();
        next = first + runRows < runs->count() ? ask(first + runRows) : nullptr;
        for (const int at : run.resultRow)
            if (at >= 0)
                addRow(
                    input, columns, [&](int column) { return run.rows.columns[static_cast<size_t>(column)].value(at); },
                    [&](int column) { return run.rows.columns[static_cast<size_t>(column)].text(at); });
        if (advanced)
            advanced(static_cast<int>(run.resultRow.size()));
    }
    return input;
}

AgreementInput AgreementInput::fromReport(const Dataset& report) {
    if (!report.isOpen())
        return {};
    // A long report read in windows is read a run at a time, only its sums kept.
    if (const std::shared_ptr<const RowRuns> runs = runsOf(report))
        return fromRuns(runs, report.objectName());
    AgreementInput input;
    const AgreementColumns columns = AgreementColumns::find(
        [&](const QString& field) { return found(report.columnIndex(field), report.objectName(), field); });
    const int rows = report.recordCount();
    for (int row = 0; row < rows; ++row)
        addRow(
            input, columns, [&](int column) { return report.valueAt(row, column); },
            [&](int column) { return report.textAt(row, column); });
    return input;
}
