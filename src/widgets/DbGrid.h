#pragma once

#include "GridColumn.h"

#include <QTableView>

class DataSource;
class DatasetTableModel;

// A read-only grid over a data source: whole-row selection that follows the dataset's current
// row both ways, a narrow marker column, bold centred titles. A title click reports the
// column's field; whoever owns the grid decides whether it sorts.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    DbGrid(const QString& name, QWidget* parent);

    void bind(DataSource* source, const QList<GridColumn>& columns);
    void setColumnsResizable(bool resizable);
    DataSource* dataSource() const { return source_; }
    DatasetTableModel* tableModel() const { return model_; }
    QString fieldOfColumn(int column) const;

Q_SIGNALS:
    void titleClicked(const QString& field);

private:
    void selectCurrentRow();

    DataSource* source_ = nullptr;
    DatasetTableModel* model_ = nullptr;
    bool following_ = false;
};
