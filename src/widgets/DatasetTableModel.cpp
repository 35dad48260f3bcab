#include "DatasetTableModel.h"

#include "CellText.h"
#include "data/Dataset.h"

DatasetTableModel::DatasetTableModel(Dataset* dataset, const QList<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(columns) {
    resolveColumns();
    markedRow_ = dataset_->currentRow();
    // The views hear of a reset before the rows change, as the model contract asks.
    connect(dataset_, &Dataset::rowsAboutToReset, this, [this] { beginResetModel(); });
    connect(dataset_, &Dataset::rowsReset, this, [this] {
        resolveColumns();
        markedRow_ = dataset_->currentRow();
        endResetModel();
    });
    connect(dataset_, &Dataset::rowValuesChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset_, &Dataset::currentRowChanged, this, [this](int row) {
        const int old = markedRow_;
        markedRow_ = row;
        if (old >= 0 && old < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0 && row < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    });
}

void DatasetTableModel::resolveColumns() {
    datasetColumn_.clear();
    for (const GridColumn& column : columns_)
        datasetColumn_.push_back(dataset_->columnIndex(column.field));
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_->isOpen() ? 0 : dataset_->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const GridColumn& column = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const int source = datasetColumn_[static_cast<size_t>(index.column())];
        return source < 0 ? QString() : cellText(dataset_->valueAt(index.row(), source), column.field);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return columns_[section].title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::DisplayRole)
        return section == markedRow_ ? QStringLiteral("▶") : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}
