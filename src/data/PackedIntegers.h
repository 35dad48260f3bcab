#pragma once

#include <QtGlobal>
#include <cstring>
#include <vector>

// A sequence of integers, each stored in the fewest bytes (1, 2, 4 or 8) that hold every value
// so far: marks and flags take one byte a row, keys four, where a plain qint64 would take eight.
class PackedIntegers {
public:
    void push(qint64 value) {
        if (!fits(value, width_))
            widen(value);
        const size_t at = bytes_.size();
        bytes_.resize(at + static_cast<size_t>(width_));
        store(bytes_.data() + at, value, width_);
    }

    qint64 at(size_t index) const {
        const unsigned char* p = bytes_.data() + index * static_cast<size_t>(width_);
        switch (width_) {
        case 1:
            return static_cast<qint8>(*p);
        case 2: {
            qint16 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case 4: {
            qint32 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            qint64 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }

    size_t size() const { return bytes_.size() / static_cast<size_t>(width_); }
    int width() const { return width_; }
    // The values laid out one after the other, width() bytes each.
    const unsigned char* data() const { return bytes_.data(); }
    void clear() {
        bytes_.clear();
        bytes_.shrink_to_fit();
        width_ = 1;
    }
    void shrinkToFit() { bytes_.shrink_to_fit(); }

private:
    static bool fits(qint64 value, int width) {
        switch (width) {
        case 1:
            return value >= -128 && value <= 127;
        case 2:
            return value >= -32768 && value <= 32767;
        case 4:
            return value >= -2147483648LL && value <= 2147483647LL;
        default:
            return true;
        }
    }

    static void store(unsigned char* p, qint64 value, int width) {
        switch (width) {
        case 1:
            *p = static_cast<unsigned char>(static_cast<qint8>(value));
            break;
        case 2: {
            const auto v = static_cast<qint16>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case 4: {
            const auto v = static_cast<qint32>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        default:
            std::memcpy(p, &value, sizeof value);
        }
    }

    void widen(qint64 value) {
        int width = width_;
        while (!fits(value, width))
            width *= 2;
        const size_t count = size();
        std::vector<unsigned char> wider(count * static_cast<size_t>(width));
        for (size_t i = 0; i < count; ++i)
            store(wider.data() + i * static_cast<size_t>(width), at(i), width);
        bytes_.swap(wider);
        width_ = width;
    }

    std::vector<unsigned char> bytes_;
    int width_ = 1;
};
