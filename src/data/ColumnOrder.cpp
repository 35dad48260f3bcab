#include "ColumnOrder.h"

#include "RussianOrder.h"

#include <QByteArray>
#include <algorithm>
#include <numeric>

namespace ColumnOrder {

std::vector<quint32> textRanks(const ColumnStore& store) {
    if (store.kind() != ColumnStore::Kind::Text)
        return {};
    const auto distinct = static_cast<size_t>(store.distinctCount());
    // Sort keys made once per text rather than folding on every comparison.
    std::vector<QByteArray> keys(distinct);
    for (size_t k = 0; k < distinct; ++k)
        keys[k] = RussianOrder::key(store.distinctText(static_cast<int>(k)));
    std::vector<quint32> order(distinct);
    for (size_t k = 0; k < distinct; ++k)
        order[k] = static_cast<quint32>(k);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0
                          : RussianOrder::compare(store.distinctText(static_cast<int>(a)),
                                                  store.distinctText(static_cast<int>(b))) < 0;
    });
    std::vector<quint32> ranks(distinct, 0);
    for (size_t place = 0; place < distinct; ++place)
        ranks[order[place]] = static_cast<quint32>(place);
    return ranks;
}

void sort(std::vector<int>& rows, const ColumnStore& store, const std::vector<quint32>& ranks) {
    if (store.kind() == ColumnStore::Kind::Text) {
        // Each row's place follows from its text's place: a counting sort, stable, nulls in bucket 0.
        const auto bucketOf = [&](int row) {
            return store.isNull(row) ? 0 : static_cast<size_t>(ranks[static_cast<size_t>(store.code(row))]) + 1;
        };
        std::vector<int> starts(ranks.size() + 2, 0);
        for (int row : rows)
            ++starts[bucketOf(row) + 1];
        for (size_t b = 1; b < starts.size(); ++b)
            starts[b] += starts[b - 1];
        std::vector<int> sorted(rows.size());
        for (int row : rows)
            sorted[static_cast<size_t>(starts[bucketOf(row)]++)] = row;
        rows.swap(sorted);
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&store](int a, int b) {
        const bool na = store.isNull(a), nb = store.isNull(b);
        if (na || nb)
            return na > nb;
        return store.number(a) < store.number(b);
    });
}

ResultTable sorted(const ResultTable& table, int column) {
    const ColumnStore& store = table.columns[static_cast<size_t>(column)];
    std::vector<int> rows(static_cast<size_t>(table.rowCount));
    std::iota(rows.begin(), rows.end(), 0);
    sort(rows, store, textRanks(store));
    ResultTable result;
    result.names = table.names;
    result.columns.resize(table.columns.size());
    for (size_t c = 0; c < table.columns.size(); ++c) {
        ColumnStore& to = result.columns[c];
        for (const int row : rows)
            to.appendCell(table.columns[c], row);
        to.shrinkToFit();
    }
    result.rowCount = table.rowCount;
    return result;
}

} // namespace ColumnOrder
