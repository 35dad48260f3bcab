#include "RussianNumbers.h"

namespace RussianNumbers {

const QLocale& locale() {
    static const QLocale russian = [] {
        QLocale l(QLocale::Russian, QLocale::Russia);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return russian;
}

QString shortest(double value) {
    return locale().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString grouped(int number) {
    static const QLocale grouping(QLocale::Russian, QLocale::Russia);
    return grouping.toString(number);
}

QString fixed(double value, int decimals) {
    return locale().toString(value, 'f', decimals);
}

} // namespace RussianNumbers
