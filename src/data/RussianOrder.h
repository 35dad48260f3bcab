#pragma once

#include <QString>
#include <QStringView>

// Alphabetical order of Russian names: letter case is ignored and Ё stands with Е, as in a
// dictionary; names equal under that rule keep a fixed order by their exact text. The same
// rule orders the lists the database sorts (collation "RU") and the grids sorted by a title.
namespace RussianOrder {

int compare(QStringView a, QStringView b);

// A key whose plain comparison gives the order's first step (case and Ё folded); for sorting
// many rows, where folding once per row beats folding at every comparison.
QString key(QStringView text);

} // namespace RussianOrder
