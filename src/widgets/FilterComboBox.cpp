#include "FilterComboBox.h"

#include <QAbstractItemView>

FilterComboBox::FilterComboBox(const QString& name, QWidget* parent) : QComboBox(parent) {
    setObjectName(name);
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(10); // ten whole entries, then the list scrolls
}

void FilterComboBox::hidePopup() {
    // Qt also calls this when the list is hidden with no drop-down open; that is no closing.
    const QWidget* popup = view()->window();
    const bool open = popup != window() && popup->isVisible();
    QComboBox::hidePopup();
    if (open)
        Q_EMIT closeUp();
}
