#pragma once

#include <QStringList>

class QComboBox;

// The one scale of every criterion: a prompt and the three marks 0, 1, 2. The stored mark is
// the chosen item's index minus 1; the prompt blocks storing.
namespace MarkScale {

constexpr int prompt = 0;

const QStringList& items();
// Fills a drop-down with the four items and shows the prompt.
void fill(QComboBox* combo);
// The mark an item stands for: 0, 1 or 2 (the prompt gives -1).
inline int markOf(int item) {
    return item - 1;
}
// The item that stands for a mark.
inline int itemOf(int mark) {
    return mark + 1;
}

} // namespace MarkScale
