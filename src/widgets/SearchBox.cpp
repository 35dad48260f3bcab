#include "SearchBox.h"

#include "ActionGuard.h"
#include "TypingPause.h"
#include "data/Dataset.h"
#include "data/DatasetFilter.h"

#include <QKeyEvent>

SearchBox::SearchBox(const QString& name, Dataset* dataset, const QStringList& fields, QWidget* parent)
    : QLineEdit(parent), dataset_(dataset), fields_(fields), pause_(new TypingPause(this, [this] { apply(); })) {
    setObjectName(name);
    setPlaceholderText(QStringLiteral("Поиск"));
    setAccessibleName(QStringLiteral("Поиск"));
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& typed) { pause_->changed(typed, dataset_ && dataset_->isWindowed()); });
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pause_->flush();
    QLineEdit::keyPressEvent(event);
}

void SearchBox::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) // its view closed, not the window minimised
        clear();
    QLineEdit::hideEvent(event);
}

void SearchBox::apply() {
    if (!dataset_)
        return;
    const QString typed = text();
    // A pending edit of the list is written first; a refusal reaches the user and the rows stay.
    guarded(this, [&] {
        if (typed.isEmpty()) {
            dataset_->setFiltered(false);
            dataset_->setFilter(DatasetFilter());
        } else {
            dataset_->setFilter(DatasetFilter().containsAny(fields_, typed));
            dataset_->setFiltered(true);
        }
    });
}
