#pragma once

#include <QIcon>
#include <QString>

// The program's six named 32 × 32 icons; buttons refer to them by index.
namespace sAlphaImageList1 {

enum Index { information = 0, cross_circle = 1, minus_circle = 2, plus_circle = 3, question = 4, tick = 5 };

QString name(int index);
QIcon icon(int index);

} // namespace sAlphaImageList1
