#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Alphabetical order of Russian names, as a dictionary has it: letters in the order of the
// alphabet with letter case ignored and Ё standing with Е; Cyrillic before Latin; spaces and
// punctuation before digits, digits before letters. Names equal under that rule keep a fixed order
// by their exact text (code points). This is ICU's Russian collation at its first (primary) level,
// the rule a PostgreSQL server follows too (its collation "ru" is made the same way), so lists
// sorted by the database (collation RU) and grids sorted by a title click agree on both engines.
namespace RussianOrder {

int compare(QStringView a, QStringView b);

// A key whose plain byte comparison gives the order's first step (the exact text breaks ties);
// for sorting many rows, where making the key once per row beats comparing by the rule each time.
QByteArray key(QStringView text);

} // namespace RussianOrder
