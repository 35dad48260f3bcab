#include "DbEdit.h"

#include "ActionGuard.h"
#include "data/DataSource.h"

DbEdit::DbEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
}

void DbEdit::bind(DataSource* source, const QString& field) {
    source_ = source;
    field_ = field;
    Dataset* dataset = source->dataset();
    connect(dataset, &Dataset::rowsReset, this, &DbEdit::showValue);
    connect(dataset, &Dataset::currentRowChanged, this, &DbEdit::showValue);
    connect(dataset, &Dataset::rowValuesChanged, this, &DbEdit::showValue);
    connect(this, &QLineEdit::textEdited, this,
            [this, dataset](const QString& text) { guarded(this, [&] { dataset->setFieldValue(field_, text); }); });
    // Leaving the field (or Enter) writes it, so that what the grid shows is what the file holds.
    connect(this, &QLineEdit::editingFinished, this, [this, dataset] {
        if (dataset->hasPendingEdit())
            guarded(this, [&] { dataset->post(); });
    });
    showValue();
}

void DbEdit::showValue() {
    Dataset* dataset = source_->dataset();
    const bool hasRow = dataset->isOpen() && dataset->currentRow() >= 0;
    const QString value = hasRow ? dataset->text(field_) : QString();
    setReadOnly(!hasRow);
    if (value != text()) {
        const int cursor = cursorPosition();
        setText(value);
        setCursorPosition(std::min(cursor, static_cast<int>(value.size())));
    }
}
