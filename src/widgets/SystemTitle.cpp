#include "SystemTitle.h"

#include <QStringList>

namespace SystemTitle {

QString inFourLines() {
    const QStringList words = full.split(QLatin1Char(' '));
    QStringList lines;
    qsizetype at = 0;
    for (const int count : {2, 3, 2, 2}) {
        lines << words.mid(at, count).join(QLatin1Char(' '));
        at += count;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace SystemTitle
