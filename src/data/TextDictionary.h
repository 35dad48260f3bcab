#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Distinct texts, each kept once, one after the other in one buffer, and found again by their
// content through an open hash: what a column of repeating names is stored as, and what sort keys
// made once per text are kept by.
class TextDictionary {
public:
    // The code of `text`, added when new; codes count from 0 in the order texts were added.
    int intern(QStringView text);
    int size() const { return static_cast<int>(ends_.size()); }
    QStringView text(int code) const {
        const auto k = static_cast<size_t>(code);
        const quint32 begin = k == 0 ? 0 : ends_[k - 1];
        return QStringView(chars_).mid(begin, ends_[k] - begin);
    }
    void clear();
    void shrinkToFit();

private:
    void rehash(size_t slotCount);

    QString chars_;              // the texts one after the other
    std::vector<quint32> ends_;  // text k is chars_[ends_[k-1], ends_[k])
    std::vector<quint32> slots_; // code + 1, 0 for a free slot
};
