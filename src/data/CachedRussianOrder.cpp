#include "CachedRussianOrder.h"

#include "RussianOrder.h"

#include <QHashFunctions>
#include <QString>

namespace {

// Beyond this many texts the kept keys are dropped and made afresh: a bound on the memory.
constexpr size_t mostTexts = 200000;

} // namespace

QByteArrayView CachedRussianOrder::text(int code) const {
    const auto k = static_cast<size_t>(code);
    const quint32 begin = k == 0 ? 0 : ends_[k - 1];
    return QByteArrayView(bytes_.constData() + begin, ends_[k] - begin);
}

int CachedRussianOrder::intern(QByteArrayView text) {
    if (slots_.empty())
        slots_.assign(64, 0);
    const size_t mask = slots_.size() - 1;
    for (size_t i = qHash(text) & mask;; i = (i + 1) & mask) {
        const quint32 slot = slots_[i];
        if (slot == 0) {
            const auto code = static_cast<quint32>(ends_.size());
            bytes_.append(text);
            ends_.push_back(static_cast<quint32>(bytes_.size()));
            keys_.push_back(RussianOrder::key(QString::fromUtf8(text)));
            slots_[i] = code + 1;
            if (ends_.size() * 2 > slots_.size())
                rehash(slots_.size() * 2);
            return static_cast<int>(code);
        }
        if (this->text(static_cast<int>(slot - 1)) == text)
            return static_cast<int>(slot - 1);
    }
}

void CachedRussianOrder::rehash(size_t slotCount) {
    slots_.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t code = 0; code < ends_.size(); ++code) {
        size_t i = qHash(text(static_cast<int>(code))) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = static_cast<quint32>(code + 1);
    }
}

void CachedRussianOrder::clear() {
    bytes_.clear();
    ends_.clear();
    keys_.clear();
    slots_.clear();
}

int CachedRussianOrder::compareUtf8(QByteArrayView a, QByteArrayView b) {
    if (ends_.size() > mostTexts)
        clear();
    const int codeA = intern(a);
    const int codeB = intern(b);
    if (codeA == codeB)
        return 0;
    const int byKey = keys_[static_cast<size_t>(codeA)].compare(keys_[static_cast<size_t>(codeB)]);
    if (byKey != 0)
        return byKey < 0 ? -1 : 1;
    // Texts equal under the order keep a fixed order by their exact text.
    return RussianOrder::compare(QString::fromUtf8(a), QString::fromUtf8(b));
}
