#include "DbCheckBox.h"

#include "ActionGuard.h"
#include "data/DataSource.h"

DbCheckBox::DbCheckBox(const QString& name, const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setObjectName(name);
}

void DbCheckBox::bind(DataSource* source, const QString& field) {
    source_ = source;
    field_ = field;
    Dataset* dataset = source->dataset();
    connect(dataset, &Dataset::rowsReset, this, &DbCheckBox::showValue);
    connect(dataset, &Dataset::currentRowChanged, this, &DbCheckBox::showValue);
    connect(dataset, &Dataset::rowValuesChanged, this, &DbCheckBox::showValue);
    // A click is written at once; a refused one puts the box back to what the file holds.
    connect(this, &QCheckBox::clicked, this, [this, dataset](bool checked) {
        if (!guarded(this, [&] { dataset->setFieldValue(field_, checked ? 1 : 0); })) {
            showValue();
            return;
        }
        if (!guarded(this, [&] { dataset->post(); })) {
            dataset->revertField(field_);
            showValue();
        }
    });
    showValue();
}

void DbCheckBox::showValue() {
    Dataset* dataset = source_->dataset();
    const bool hasRow = dataset->isOpen() && dataset->currentRow() >= 0;
    setEnabled(hasRow);
    const QSignalBlocker block(this);
    setChecked(hasRow && dataset->boolean(field_));
}
