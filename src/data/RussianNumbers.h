#pragma once

#include <QLocale>
#include <QString>

// Numbers as a Russian reader writes them: a decimal comma ("37,5") and, in grids and dialogs, no
// group separator ("1200"). Every place that shows a fraction takes its locale from here, so the
// program reads the same whatever the computer's own locale is.
namespace RussianNumbers {

// The Russian locale without group separators.
const QLocale& locale();

// The shortest exact form: 37.5 gives "37,5", 2.0 gives "2", 0.125 gives "0,125".
QString shortest(double value);

// A count with its thousands grouped, as progress texts write it: 40000 gives "40 000" (a
// no-break space between the groups).
QString grouped(int number);

// A fixed number of decimals: (0.5, 3) gives "0,500".
QString fixed(double value, int decimals);

} // namespace RussianNumbers
