#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <vector>

// One result column of a fetched select, stored by type: integers, reals or texts packed
// into one buffer, plus a null mark per row. A 100 000-row report stays small this way,
// where a QVariant per cell would not.
class ColumnStore {
public:
    enum class Kind : std::uint8_t { Empty, Integer, Real, Text };

    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendText(QStringView value);

    int size() const { return static_cast<int>(nulls_.size()); }
    Kind kind() const { return kind_; }
    bool isNull(int row) const { return nulls_[static_cast<size_t>(row)]; }

    QVariant value(int row) const;       // null QVariant for a null cell
    QString text(int row) const;         // "" for a null cell; numbers in C locale
    QStringView textView(int row) const; // only for a Text column
    double number(int row) const;        // 0 for a null cell or a text column
    qint64 integer(int row) const { return ints_[static_cast<size_t>(row)]; }

private:
    void becomeText();
    void becomeReal();
    void appendTextPiece(QStringView value);

    Kind kind_ = Kind::Empty;
    std::vector<bool> nulls_;
    std::vector<qint64> ints_;
    std::vector<double> reals_;
    QString chars_;             // all texts one after the other
    std::vector<quint32> ends_; // text of row i is chars_[ends_[i-1], ends_[i])
};
