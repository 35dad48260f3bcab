#include "KeyOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace KeyOrder {

std::vector<int> rowsByKey(const std::vector<qint64>& keys) {
    std::vector<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    if (std::is_sorted(keys.begin(), keys.end()))
        return rows;
    const auto [least, greatest] = std::minmax_element(keys.begin(), keys.end());
    if (*least < 0 || *greatest > qint64(UINT32_MAX)) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
        return rows;
    }
    // Each row as its key in the high half and its number in the low one, sorted by the key's two
    // 16-bit digits, the lower first (each pass stable); a digit the same in every key is skipped.
    std::vector<std::uint64_t> packed(keys.size()), spare(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        packed[row] = (std::uint64_t(keys[row]) << 32) | std::uint64_t(row);
    std::vector<size_t> starts(65537);
    for (const int shift : {32, 48}) {
        if (shift == 48 && *greatest < 65536)
            break; // the high digit is zero throughout
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t value : packed)
            ++starts[(value >> shift & 0xffff) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const std::uint64_t value : packed)
            spare[starts[value >> shift & 0xffff]++] = value;
        packed.swap(spare);
    }
    for (size_t k = 0; k < packed.size(); ++k)
        rows[k] = static_cast<int>(packed[k] & 0xffffffffu);
    return rows;
}

} // namespace KeyOrder
