#pragma once

#include "StudentImportPlan.h"

#include <QAbstractTableModel>

// The preview's table: every line of the file with its number, the name and the year as read,
// and what becomes of it.
class StudentImportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LineNumber, Fio, Year, Verdict, ColumnCount };

    StudentImportModel(StudentImportPlan plan, QObject* parent);

    const StudentImportPlan& plan() const { return plan_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StudentImportPlan plan_;
};
