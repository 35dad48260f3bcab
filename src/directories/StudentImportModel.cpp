#include "StudentImportModel.h"

#include "widgets/ImageList.h"

namespace {

QString verdictText(const StudentImportPlan::Line& line) {
    switch (line.verdict) {
    case StudentImportPlan::Verdict::Add:
        return line.reason;
    case StudentImportPlan::Verdict::Skip:
        return QStringLiteral("пропускается: ") + line.reason;
    case StudentImportPlan::Verdict::Refuse:
        break;
    }
    return QStringLiteral("не будет добавлен: ") + line.reason;
}

} // namespace

StudentImportModel::StudentImportModel(StudentImportPlan plan, QObject* parent)
    : QAbstractTableModel(parent), plan_(std::move(plan)) {}

int StudentImportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(plan_.lines().size());
}

int StudentImportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StudentImportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const StudentImportPlan::Line& line = plan_.lines()[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case LineNumber:
            return line.number;
        case Fio:
            return line.fio;
        case Year:
            return line.yearText;
        case Verdict:
            return verdictText(line);
        }
    } else if (role == Qt::DecorationRole && index.column() == Verdict) {
        switch (line.verdict) {
        case StudentImportPlan::Verdict::Add:
            return sAlphaImageList1::icon(sAlphaImageList1::tick);
        case StudentImportPlan::Verdict::Skip:
            return sAlphaImageList1::icon(sAlphaImageList1::minus_circle);
        case StudentImportPlan::Verdict::Refuse:
            return sAlphaImageList1::icon(sAlphaImageList1::cross_circle);
        }
    } else if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(index.column() == LineNumber || index.column() == Year
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

QVariant StudentImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LineNumber:
        return QStringLiteral("Строка");
    case Fio:
        return QStringLiteral("ФИО ученика");
    case Year:
        return QStringLiteral("Год рождения");
    case Verdict:
        return QStringLiteral("Что будет");
    }
    return {};
}
