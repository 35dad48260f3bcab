#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <vector>

// RussianOrder::compare for many comparisons among the same texts, as when the database sorts a
// list of 25 000 students by name: each text's sort key is made once and kept, found again by the
// text's UTF-8 bytes (as the file stores them), and a comparison compares two keys. One instance
// serves one connection, used by one thread at a time.
class CachedRussianOrder {
public:
    int compareUtf8(QByteArrayView a, QByteArrayView b);

private:
    int intern(QByteArrayView text);
    QByteArrayView text(int code) const;
    void rehash(size_t slotCount);
    void clear();

    QByteArray bytes_;             // the texts one after the other
    std::vector<quint32> ends_;    // text k is bytes_[ends_[k-1], ends_[k])
    std::vector<QByteArray> keys_; // the sort key of text k
    std::vector<quint32> slots_;   // open hash: code + 1, 0 for a free slot
};
