#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <vector>

class Dataset;

// The visible rows of a dataset as a table of the given columns; follows the dataset's resets,
// edits and current row (marked in the vertical header).
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetTableModel(Dataset* dataset, const QList<GridColumn>& columns, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    const QList<GridColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resolveColumns();

    Dataset* dataset_;
    QList<GridColumn> columns_;
    std::vector<int> datasetColumn_; // dataset column of each grid column, -1 when missing
    int markedRow_ = -1;
};
