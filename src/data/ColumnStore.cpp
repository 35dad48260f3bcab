#include "ColumnStore.h"

#include <cstring>
#include <limits>

namespace {

template <typename T>
void keepEqualOfWidth(const unsigned char* values, qint64 value, const std::vector<bool>& nulls,
                      std::vector<int>& rows) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        rows.clear();
        return;
    }
    const auto wanted = static_cast<T>(value);
    size_t kept = 0;
    for (const int row : rows) {
        T cell;
        std::memcpy(&cell, values + static_cast<size_t>(row) * sizeof(T), sizeof(T));
        if (cell == wanted && !nulls[static_cast<size_t>(row)])
            rows[kept++] = row;
    }
    rows.resize(kept);
}

} // namespace

void ColumnStore::appendNull() {
    switch (kind_) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        ints_.push(0);
        break;
    case Kind::Real:
        reals_.push_back(0);
        break;
    case Kind::Text:
        ints_.push(texts_.intern(QStringView()));
        break;
    }
    nulls_.push_back(true);
}

void ColumnStore::appendInteger(qint64 value) {
    if (kind_ == Kind::Empty) {
        kind_ = Kind::Integer;
        for (size_t i = 0; i < nulls_.size(); ++i)
            ints_.push(0);
    }
    switch (kind_) {
    case Kind::Integer:
        ints_.push(value);
        break;
    case Kind::Real:
        reals_.push_back(static_cast<double>(value));
        break;
    case Kind::Text:
        ints_.push(texts_.intern(QString::number(value)));
        break;
    case Kind::Empty:
        break;
    }
    nulls_.push_back(false);
}

void ColumnStore::appendReal(double value) {
    if (kind_ == Kind::Empty) {
        kind_ = Kind::Real;
        reals_.assign(nulls_.size(), 0);
    } else if (kind_ == Kind::Integer) {
        becomeReal();
    }
    if (kind_ == Kind::Real)
        reals_.push_back(value);
    else
        ints_.push(texts_.intern(QString::number(value, 'g', 17)));
    nulls_.push_back(false);
}

void ColumnStore::appendCell(const ColumnStore& from, int row) {
    if (from.isNull(row))
        appendNull();
    else if (from.kind() == Kind::Integer)
        appendInteger(from.integer(row));
    else if (from.kind() == Kind::Real)
        appendReal(from.number(row));
    else
        appendText(from.textView(row));
}

void ColumnStore::appendText(QStringView value) {
    if (kind_ != Kind::Text)
        becomeText();
    ints_.push(texts_.intern(value));
    nulls_.push_back(false);
}

int ColumnStore::internText(QStringView text) {
    if (kind_ != Kind::Text)
        becomeText();
    return texts_.intern(text);
}

void ColumnStore::appendCode(int code) {
    if (kind_ != Kind::Text)
        becomeText();
    ints_.push(code);
    nulls_.push_back(false);
}

void ColumnStore::appendTextUtf8(QByteArrayView value) {
    if (kind_ != Kind::Text)
        becomeText();
    const auto seen = static_cast<size_t>(utf8_.intern(value));
    if (seen == codeOfUtf8_.size())
        codeOfUtf8_.push_back(texts_.intern(QString::fromUtf8(value)));
    ints_.push(codeOfUtf8_[seen]);
    nulls_.push_back(false);
}

void ColumnStore::becomeReal() {
    reals_.reserve(nulls_.size());
    for (size_t i = 0; i < ints_.size(); ++i)
        reals_.push_back(static_cast<double>(ints_.at(i)));
    ints_.clear();
    kind_ = Kind::Real;
}

void ColumnStore::becomeText() {
    const size_t rows = nulls_.size();
    const Kind old = kind_;
    PackedIntegers ints;
    std::swap(ints, ints_);
    std::vector<double> reals;
    reals.swap(reals_);
    kind_ = Kind::Text;
    for (size_t i = 0; i < rows; ++i) {
        if (nulls_[i] || old == Kind::Empty)
            ints_.push(texts_.intern(QStringView()));
        else if (old == Kind::Integer)
            ints_.push(texts_.intern(QString::number(ints.at(i))));
        else
            ints_.push(texts_.intern(QString::number(reals[i], 'g', 17)));
    }
}

void ColumnStore::shrinkToFit() {
    nulls_.shrink_to_fit();
    ints_.shrinkToFit();
    reals_.shrink_to_fit();
    texts_.shrinkToFit();
    utf8_ = Utf8Dictionary();
    codeOfUtf8_ = std::vector<int>();
}

QVariant ColumnStore::value(int row) const {
    const auto r = static_cast<size_t>(row);
    if (nulls_[r])
        return {};
    switch (kind_) {
    case Kind::Integer:
        return QVariant(ints_.at(r));
    case Kind::Real:
        return QVariant(reals_[r]);
    case Kind::Text:
        return QVariant(textView(row).toString());
    case Kind::Empty:
        break;
    }
    return {};
}

QStringView ColumnStore::textView(int row) const {
    return distinctText(code(row));
}

QString ColumnStore::text(int row) const {
    const auto r = static_cast<size_t>(row);
    if (nulls_[r])
        return {};
    switch (kind_) {
    case Kind::Integer:
        return QString::number(ints_.at(r));
    case Kind::Real:
        return QString::number(reals_[r], 'g', 17);
    case Kind::Text:
        return textView(row).toString();
    case Kind::Empty:
        break;
    }
    return {};
}

double ColumnStore::number(int row) const {
    const auto r = static_cast<size_t>(row);
    if (nulls_[r])
        return 0;
    if (kind_ == Kind::Integer)
        return static_cast<double>(ints_.at(r));
    if (kind_ == Kind::Real)
        return reals_[r];
    return 0;
}

void ColumnStore::keepEqual(qint64 value, std::vector<int>& rows) const {
    switch (ints_.width()) {
    case 1:
        keepEqualOfWidth<qint8>(ints_.data(), value, nulls_, rows);
        break;
    case 2:
        keepEqualOfWidth<qint16>(ints_.data(), value, nulls_, rows);
        break;
    case 4:
        keepEqualOfWidth<qint32>(ints_.data(), value, nulls_, rows);
        break;
    default:
        keepEqualOfWidth<qint64>(ints_.data(), value, nulls_, rows);
    }
}
