#include "DropDownTrigger.h"

#include <QComboBox>
#include <QTimer>

DropDownTrigger::DropDownTrigger(QComboBox* list) : QObject(list), list_(list) {}

void DropDownTrigger::dropDownClosed() {
    if (!list_->isVisible())
        return;
    closing_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!closing_)
            return; // a choice followed the closing and has fired already
        closing_ = false;
        Q_EMIT fired();
    });
}

void DropDownTrigger::entryChosen() {
    closing_ = false;
    Q_EMIT fired();
}
