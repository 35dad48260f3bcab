#include "ColumnStore.h"

void ColumnStore::appendNull() {
    nulls_.push_back(true);
    switch (kind_) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        ints_.push_back(0);
        break;
    case Kind::Real:
        reals_.push_back(0);
        break;
    case Kind::Text:
        ends_.push_back(static_cast<quint32>(chars_.size()));
        break;
    }
}

void ColumnStore::appendInteger(qint64 value) {
    if (kind_ == Kind::Empty) {
        kind_ = Kind::Integer;
        ints_.assign(nulls_.size(), 0);
    }
    switch (kind_) {
    case Kind::Integer:
        ints_.push_back(value);
        break;
    case Kind::Real:
        reals_.push_back(static_cast<double>(value));
        break;
    case Kind::Text:
        appendTextPiece(QString::number(value));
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
        appendTextPiece(QString::number(value, 'g', 17));
    nulls_.push_back(false);
}

void ColumnStore::appendText(QStringView value) {
    if (kind_ != Kind::Text)
        becomeText();
    appendTextPiece(value);
    nulls_.push_back(false);
}

void ColumnStore::appendTextPiece(QStringView value) {
    chars_.append(value);
    ends_.push_back(static_cast<quint32>(chars_.size()));
}

void ColumnStore::becomeReal() {
    reals_.assign(ints_.begin(), ints_.end());
    ints_.clear();
    ints_.shrink_to_fit();
    kind_ = Kind::Real;
}

void ColumnStore::becomeText() {
    const size_t rows = nulls_.size();
    const Kind old = kind_;
    std::vector<qint64> ints;
    std::vector<double> reals;
    ints.swap(ints_);
    reals.swap(reals_);
    kind_ = Kind::Text;
    ends_.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        if (nulls_[i] || old == Kind::Empty)
            appendTextPiece(QStringView());
        else if (old == Kind::Integer)
            appendTextPiece(QString::number(ints[i]));
        else
            appendTextPiece(QString::number(reals[i], 'g', 17));
    }
}

QVariant ColumnStore::value(int row) const {
    const auto r = static_cast<size_t>(row);
    if (nulls_[r])
        return {};
    switch (kind_) {
    case Kind::Integer:
        return QVariant(ints_[r]);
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
    const auto r = static_cast<size_t>(row);
    const quint32 begin = r == 0 ? 0 : ends_[r - 1];
    return QStringView(chars_).mid(begin, ends_[r] - begin);
}

QString ColumnStore::text(int row) const {
    const auto r = static_cast<size_t>(row);
    if (nulls_[r])
        return {};
    switch (kind_) {
    case Kind::Integer:
        return QString::number(ints_[r]);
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
        return static_cast<double>(ints_[r]);
    if (kind_ == Kind::Real)
        return reals_[r];
    return 0;
}
