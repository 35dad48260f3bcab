#pragma once

#include "TextDictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// RussianOrder::compare for many comparisons among the same texts, as when the database sorts a
// list of 25 000 students by name: each text's sort key is made once and kept, found again by the
// text's UTF-8 bytes (as the file stores them), and a comparison compares two keys. One instance
// serves one connection, used by one thread at a time.
class CachedRussianOrder {
public:
    int compareUtf8(QByteArrayView a, QByteArrayView b);

private:
    Utf8Dictionary texts_;
    std::vector<QByteArray> keys_; // the sort key of text k
};
