#pragma once

#include <QCheckBox>

class DataSource;

// A check box showing one yes/no field of the data source's current row; a click writes 1 or 0
// to that row at once.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& name, const QString& text, QWidget* parent);
    void bind(DataSource* source, const QString& field);

private:
    void showValue();

    DataSource* source_ = nullptr;
    QString field_;
};
