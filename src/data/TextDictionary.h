#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <vector>

// Distinct texts, each kept once, one after the other in one buffer, and found again by their
// content through an open hash: what a column of repeating names is stored as, and what sort keys
// made once per text are kept by. Texts in UTF-16 (TextDictionary) or as UTF-8 bytes
// (Utf8Dictionary, for finding a text read from the file without converting it).
template <typename Buffer, typename View> class BasicDictionary {
public:
    // The code of `text`, added when new; codes count from 0 in the order texts were added.
    int intern(View text) {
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
    int size() const { return static_cast<int>(ends_.size()); }
    View text(int code) const {
        const auto k = static_cast<size_t>(code);
        const quint32 begin = k == 0 ? 0 : ends_[k - 1];
        return View(chars_.constData() + begin, ends_[k] - begin);
    }
    void clear() {
        chars_.clear();
        ends_.clear();
        slots_.clear();
    }
    void shrinkToFit() {
        chars_.squeeze();
        ends_.shrink_to_fit();
    }

private:
    void rehash(size_t slotCount) {
        slots_.assign(slotCount, 0);
        const size_t mask = slotCount - 1;
        for (size_t code = 0; code < ends_.size(); ++code) {
            size_t i = qHash(text(static_cast<int>(code))) & mask;
            while (slots_[i] != 0)
                i = (i + 1) & mask;
            slots_[i] = static_cast<quint32>(code + 1);
        }
    }

    Buffer chars_;               // the texts one after the other
    std::vector<quint32> ends_;  // text k is chars_[ends_[k-1], ends_[k])
    std::vector<quint32> slots_; // code + 1, 0 for a free slot
};

using TextDictionary = BasicDictionary<QString, QStringView>;
using Utf8Dictionary = BasicDictionary<QByteArray, QByteArrayView>;
