#pragma once

#include <QLineEdit>

class DataSource;

// An edit box showing one field of the data source's current row; typing starts an edit of
// that row, written when the field is left (focus moves on, or Enter).
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(const QString& name, QWidget* parent);
    void bind(DataSource* source, const QString& field);

private:
    void showValue();

    DataSource* source_ = nullptr;
    QString field_;
};
