#pragma once

#include <QObject>

class QComboBox;

// Turns what a user does with a drop-down list into one `fired` per act, always after the
// chosen entry is in place: closing the drop-down part (with or without a choice), and choosing
// by keys or the wheel while it is closed.
//
// A list reports the closing before it applies the choice made in the drop-down; so a closing
// fires at the choice that follows it at once, or, when none follows (Escape, a click elsewhere),
// as soon as the event loop runs again.
class DropDownTrigger : public QObject {
    Q_OBJECT
public:
    explicit DropDownTrigger(QComboBox* list);

    // Closings while the list is hidden (its window closing hides the drop-down too) are
    // nobody's act and are ignored.
    void dropDownClosed();
    void entryChosen();

Q_SIGNALS:
    void fired();

private:
    QComboBox* list_;
    bool closing_ = false;
};
