#include "TextDictionary.h"

#include <QHashFunctions>

int TextDictionary::intern(QStringView text) {
    if (slots_.empty())
        slots_.assign(16, 0);
    const size_t mask = slots_.size() - 1;
    for (size_t i = qHash(text) & mask;; i = (i + 1) & mask) {
        const quint32 slot = slots_[i];
        if (slot == 0) {
            const auto code = static_cast<quint32>(ends_.size());
            chars_.append(text);
            ends_.push_back(static_cast<quint32>(chars_.size()));
            slots_[i] = code + 1;
            if (ends_.size() * 2 > slots_.size())
                rehash(slots_.size() * 2);
            return static_cast<int>(code);
        }
        if (this->text(static_cast<int>(slot - 1)) == text)
            return static_cast<int>(slot - 1);
    }
}

void TextDictionary::rehash(size_t slotCount) {
    slots_.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t code = 0; code < ends_.size(); ++code) {
        size_t i = qHash(text(static_cast<int>(code))) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = static_cast<quint32>(code + 1);
    }
}

void TextDictionary::clear() {
    chars_.clear();
    ends_.clear();
    slots_.clear();
}

void TextDictionary::shrinkToFit() {
    chars_.squeeze();
    ends_.shrink_to_fit();
}
