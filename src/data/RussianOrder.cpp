#include "RussianOrder.h"

#include <unicode/ucol.h>

namespace RussianOrder {

namespace {

// One collator per thread: the start-up reads lists sorted by name on a worker thread while the
// window thread sorts too, and a collator is not to be shared between threads.
UCollator* collator() {
    static UCollator* const model = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened = ucol_open("ru", &status);
        if (U_FAILURE(status))
            qFatal("ICU has no Russian collation: %s", u_errorName(status));
        ucol_setStrength(opened, UCOL_PRIMARY);
        return opened;
    }();
    struct Clone {
        UCollator* collator = nullptr;
        ~Clone() {
            if (collator != model)
                ucol_close(collator);
        }
    };
    thread_local Clone clone;
    if (!clone.collator) {
        UErrorCode status = U_ZERO_ERROR;
        clone.collator = ucol_clone(model, &status);
        if (U_FAILURE(status))
            clone.collator = model;
    }
    return clone.collator;
}

const UChar* chars(QStringView text) {
    return reinterpret_cast<const UChar*>(text.utf16());
}

// Code point order, which the server's tie-break (bytes of UTF-8) follows as well.
int compareCodePoints(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        // Surrogates (code points past U+FFFF) come after every other code unit.
        const auto rank = [](QChar c) { return c.isSurrogate() ? 0x10000 + c.unicode() : int(c.unicode()); };
        return rank(a[i]) < rank(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int compare(QStringView a, QStringView b) {
    const UCollationResult byRule =
        ucol_strcoll(collator(), chars(a), static_cast<int32_t>(a.size()), chars(b), static_cast<int32_t>(b.size()));
    if (byRule != UCOL_EQUAL)
        return byRule == UCOL_LESS ? -1 : 1;
    return compareCodePoints(a, b);
}

QByteArray key(QStringView text) {
    QByteArray result(static_cast<qsizetype>(text.size()) * 2 + 8, Qt::Uninitialized);
    int32_t length = ucol_getSortKey(collator(), chars(text), static_cast<int32_t>(text.size()),
                                     reinterpret_cast<uint8_t*>(result.data()), static_cast<int32_t>(result.size()));
    if (length > result.size()) {
        result.resize(length);
        length = ucol_getSortKey(collator(), chars(text), static_cast<int32_t>(text.size()),
                                 reinterpret_cast<uint8_t*>(result.data()), static_cast<int32_t>(result.size()));
    }
    result.resize(std::max(0, length - 1)); // without the closing zero byte
    return result;
}

} // namespace RussianOrder
