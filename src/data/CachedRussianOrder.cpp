#include "CachedRussianOrder.h"

#include "RussianOrder.h"

#include <QString>

namespace {

// Beyond this many texts the kept keys are dropped and made afresh: a bound on the memory.
constexpr int mostTexts = 200000;

} // namespace

int CachedRussianOrder::compareUtf8(QByteArrayView a, QByteArrayView b) {
    if (texts_.size() > mostTexts) {
        texts_.clear();
        keys_.clear();
    }
    const int codeA = texts_.intern(a);
    const int codeB = texts_.intern(b);
    if (codeA == codeB)
        return 0;
    while (keys_.size() < static_cast<size_t>(texts_.size()))
        keys_.push_back(RussianOrder::key(QString::fromUtf8(texts_.text(static_cast<int>(keys_.size())))));
    const int byKey = keys_[static_cast<size_t>(codeA)].compare(keys_[static_cast<size_t>(codeB)]);
    if (byKey != 0)
        return byKey < 0 ? -1 : 1;
    // Texts equal under the order keep a fixed order by their exact text.
    return RussianOrder::compare(QString::fromUtf8(a), QString::fromUtf8(b));
}
