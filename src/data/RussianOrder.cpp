#include "RussianOrder.h"

namespace RussianOrder {

namespace {

char16_t folded(QChar c) {
    const char16_t f = c.toCaseFolded().unicode();
    return f == u'ё' ? u'е' : f;
}

} // namespace

int compare(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = folded(a[i]), y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QString key(QStringView text) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = QChar(folded(text[i]));
    return result;
}

} // namespace RussianOrder
