#pragma once

#include "PackedIntegers.h"
#include "TextDictionary.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <vector>

// One result column of a fetched select, stored by type, plus a null mark per row. Integers take
// the fewest bytes that hold them; reals are doubles; a text column keeps each distinct text once
// (names of tutors, subjects, years repeat over thousands of rows) and gives every row the code of
// its text. A 100 000-row report stays small this way, where a QVariant per cell would not.
class ColumnStore {
public:
    enum class Kind : std::uint8_t { Empty, Integer, Real, Text };

    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendText(QStringView value);
    // The same for a text in UTF-8, as the engines read it: a text seen before in this column is
    // found by its bytes, and only a new one is converted.
    void appendTextUtf8(QByteArrayView value);
    // The cell `row` of another column, as it is there (a text found among this column's own).
    void appendCell(const ColumnStore& from, int row);
    // The code this column gives `text`, kept among its texts though no row holds it yet; a row of it
    // is then appended by its code alone (a text column of many rows over a few names, made without
    // finding the name once a row).
    int internText(QStringView text);
    void appendCode(int code);

    int size() const { return static_cast<int>(nulls_.size()); }
    Kind kind() const { return kind_; }
    bool isNull(int row) const { return nulls_[static_cast<size_t>(row)]; }

    QVariant value(int row) const;       // null QVariant for a null cell
    QString text(int row) const;         // "" for a null cell; numbers in C locale
    QStringView textView(int row) const; // only for a Text column; "" for a null cell
    double number(int row) const;        // 0 for a null cell or a text column
    qint64 integer(int row) const { return ints_.at(static_cast<size_t>(row)); } // only for an Integer column

    // A text column's distinct texts: every row refers to one by its code (a null row to "").
    int distinctCount() const { return texts_.size(); }
    int code(int row) const { return static_cast<int>(ints_.at(static_cast<size_t>(row))); }
    QStringView distinctText(int code) const { return texts_.text(code); }

    // Keeps of `rows` (in their order) those whose cell holds `value`, not null. An Integer column
    // only: what a filter on a key does over every row, in one tight pass.
    void keepEqual(qint64 value, std::vector<int>& rows) const;

    // Gives back what the fetch reserved beyond the rows (and the index of UTF-8 texts); the column
    // can still grow afterwards.
    void shrinkToFit();

private:
    void becomeText();
    void becomeReal();

    Kind kind_ = Kind::Empty;
    std::vector<bool> nulls_;
    PackedIntegers ints_; // Integer: the values; Text: the codes
    std::vector<double> reals_;
    TextDictionary texts_; // Text: the distinct texts
    // While texts are appended in UTF-8: each distinct byte sequence, and the code of its text.
    Utf8Dictionary utf8_;
    std::vector<int> codeOfUtf8_;
};
