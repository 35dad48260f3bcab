/*
 * Keeps the list of fetched row numbers a dataset shows. rebuild starts from every row of the
 * snapshot, drops those the filter's clauses reject and sorts the rest. addRows places rows
 * fetched later one at a time, by binary search among the rows already shown. Both paths test rows
 * through ClauseTest values from clauseTests, whose cached answers are keyed by the column's text
 * codes. Values are read through the edit buffer wherever a row may be edited, and straight from
 * the column stores otherwise.
 */
#include "DatasetIndex.h"

#include "ColumnOrder.h"
#include "RussianOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// One clause of the filter over its columns (one, or several for a text in any of them). A text
// column is tested once per distinct text, not once per row: the answers are kept by the text's code.
struct DatasetIndex::ClauseTest {
    struct Column {
        int column;
        const ColumnStore* store;
        std::vector<signed char> answers; // per distinct text: -1 not yet tested, 0 no, 1 yes
    };
    const DatasetFilter::Clause* clause;
    QString folded; // Contains: the clause's text as compared
    std::vector<Column> columns;
};

// One empty rank list per column: textRanks sees its size differ from the column's distinct count
// and builds it again at the next sort.
void DatasetIndex::forgetTexts() {
    textRanks_.assign(snapshot_.table().columns.size(), {});
}

void DatasetIndex::clear() {
    visible_.clear();
    textRanks_.clear();
    sortField_.clear();
    filter_ = DatasetFilter();
    filtered_ = false;
}

void DatasetIndex::checkFields(const DatasetFilter& filter) const {
    for (const DatasetFilter::Clause& clause : filter.clauses())
        for (const QString& field : clause.fields())
            snapshot_.checkedColumn(field);
}

// A linear search, so its cost grows with the number of rows shown.
int DatasetIndex::visibleIndexOf(int fetched) const {
    const auto it = std::find(visible_.begin(), visible_.end(), fetched);
    return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

int DatasetIndex::findRow(const QString& field, const QVariant& value) const {
    // Resolved before the null check, so an unknown field throws DbError even when `value` is
    // null.
    const int column = snapshot_.checkedColumn(field);
    if (value.isNull())
        return -1;
    const ColumnStore& store = snapshot_.table().columns[static_cast<size_t>(column)];
    const bool numeric = store.kind() == ColumnStore::Kind::Integer || store.kind() == ColumnStore::Kind::Real;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    const QString text = value.toString();
    // `row` is a visible index; values come through edits_, so an edited cell is matched by its
    // new value.
    for (int row = 0; row < count(); ++row) {
        const QVariant cellValue = edits_.value(fetchedRow(row), column);
        if (cellValue.isNull())
            continue;
        // In a Real column, the value "2" converts to 2.0 and matches a cell of 2.0. In a text
        // column the texts must be equal, so "2" does not match "2.0".
        if (numeric && isNumber ? cellValue.toDouble() == number : cellValue.toString() == text)
            return row;
    }
    return -1;
}

void DatasetIndex::addRows(int firstFetched) {
    // Built once per call, so one cached answer per distinct text serves every new row.
    std::vector<ClauseTest> tests = filtered_ ? clauseTests() : std::vector<ClauseTest>();
    // A sort field the snapshot lacks gives -1, and rows are then appended in fetched order.
    const int column = sortField_.isEmpty() ? -1 : snapshot_.columnIndex(sortField_);
    for (int fetched = firstFetched; fetched < snapshot_.rowCount(); ++fetched) {
        if (filtered_ && !passes(fetched, tests))
            continue;
        auto at = visible_.end();
        // upper_bound needs visible_ already ordered as sortsBefore orders it; the row goes after
        // every row equal to it.
        if (column >= 0)
            at = std::upper_bound(visible_.begin(), visible_.end(), fetched,
                                  [&](int a, int b) { return sortsBefore(a, b, column); });
        visible_.insert(at, fetched);
    }
}

std::vector<DatasetIndex::ClauseTest> DatasetIndex::clauseTests() const {
    std::vector<ClauseTest> tests;
    for (const DatasetFilter::Clause& clause : filter_.clauses()) {
        ClauseTest test{&clause, DatasetFilter::folded(clause.text), {}};
        for (const QString& field : clause.fields()) {
            // An unknown field throws DbError here. Only text columns get an answer slot per
            // distinct text; other kinds are tested row by row.
            const int column = snapshot_.checkedColumn(field);
            const ColumnStore* store = &snapshot_.table().columns[static_cast<size_t>(column)];
            const size_t distinct =
                store->kind() == ColumnStore::Kind::Text ? static_cast<size_t>(store->distinctCount()) : 0;
            test.columns.push_back({column, store, std::vector<signed char>(distinct, -1)});
        }
        tests.push_back(std::move(test));
    }
    // A number is compared faster than a text is searched: the numbers narrow the rows first.
    std::stable_partition(tests.begin(), tests.end(), [](const ClauseTest& test) {
        return test.clause->kind == DatasetFilter::Clause::Kind::Equals;
    });
    return tests;
}

// A clause passes when any of its columns passes, and a null never passes. Edited rows read edits_
// and skip the cache, because an edited value has no text code.
bool DatasetIndex::passes(int fetched, ClauseTest& test, bool edited) const {
    const DatasetFilter::Clause& clause = *test.clause;
    const bool contains = clause.kind == DatasetFilter::Clause::Kind::Contains;
    const auto answer = [&](QStringView text) {
        return contains ? DatasetFilter::folded(text).contains(test.folded) : text.toDouble() == clause.number;
    };
    const auto passesIn = [&](ClauseTest::Column& in) {
        if (edited) {
            const QVariant v = edits_.value(fetched, in.column);
            if (v.isNull())
                return false;
            return contains ? answer(v.toString()) : v.toDouble() == clause.number;
        }
        if (in.store->isNull(fetched))
            return false;
        if (in.store->kind() == ColumnStore::Kind::Text) {
            // Each distinct text is folded and searched once; every later row with the same code
            // reuses the stored 0 or 1.
            const int code = in.store->code(fetched);
            signed char& known = in.answers[static_cast<size_t>(code)];
            if (known < 0)
                known = answer(in.store->distinctText(code)) ? 1 : 0;
            return known == 1;
        }
        // Integers are compared as doubles, so an Equals clause of 3.0 matches a stored 3.
        if (!contains && in.store->kind() == ColumnStore::Kind::Integer)
            return static_cast<double>(in.store->integer(fetched)) == clause.number;
        return contains ? answer(in.store->text(fetched)) : in.store->number(fetched) == clause.number;
    };
    return std::any_of(test.columns.begin(), test.columns.end(), passesIn);
}

bool DatasetIndex::passes(int fetched, std::vector<ClauseTest>& tests) const {
    // Worked out once per row for all clauses. The isEmpty check spares the per-row lookup when
    // nothing is edited.
    const bool edited = !edits_.isEmpty() && edits_.isEdited(fetched);
    for (ClauseTest& test : tests)
        if (!passes(fetched, test, edited))
            return false;
    return true;
}

void DatasetIndex::rebuild() {
    visible_.resize(static_cast<size_t>(snapshot_.rowCount()));
    // Every fetched row, in fetched order, before any clause narrows it.
    std::iota(visible_.begin(), visible_.end(), 0);
    if (filtered_ && !filter_.isEmpty()) {
        std::vector<ClauseTest> tests = clauseTests();
        if (!edits_.isEmpty()) {
            // With edits, each row decides between edits_ and the stores, so all clauses run per
            // row.
            std::erase_if(visible_, [&](int row) { return !passes(row, tests); });
        } else {
            // A clause at a time, each over the rows the ones before it kept.
            for (ClauseTest& test : tests) {
                const DatasetFilter::Clause& clause = *test.clause;
                // 3.0 is whole, so keepEqual may serve it; 3.5 is not, so rows are compared as
                // doubles. The 1e15 bound keeps the qint64 cast exact and in range.
                const bool wholeNumber = clause.number == std::trunc(clause.number) && std::abs(clause.number) < 1e15;
                const ColumnStore* store = test.columns.front().store;
                // keepEqual is used only for a single-column Equals on an Integer column.
                if (clause.kind == DatasetFilter::Clause::Kind::Equals && test.columns.size() == 1 &&
                    store->kind() == ColumnStore::Kind::Integer && wholeNumber)
                    store->keepEqual(static_cast<qint64>(clause.number), visible_);
                else
                    std::erase_if(visible_, [&](int row) { return !passes(row, test, false); });
            }
        }
    }
    sortVisible();
}

const std::vector<quint32>& DatasetIndex::textRanks(int column) const {
    const ColumnStore& store = snapshot_.table().columns[static_cast<size_t>(column)];
    std::vector<quint32>& ranks = textRanks_[static_cast<size_t>(column)];
    // textRanks_ is mutable, so a const sort can fill the cache.
    if (ranks.size() != static_cast<size_t>(store.distinctCount()))
        ranks = ColumnOrder::textRanks(store);
    return ranks;
}

bool DatasetIndex::sortsBefore(int fetchedA, int fetchedB, int column) const {
    const QVariant a = edits_.value(fetchedA, column), b = edits_.value(fetchedB, column);
    // Nulls come first. For (null, 5) the result is true, for (5, null) false, and for (null,
    // null) false, so nulls sort equal.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (snapshot_.table().columns[static_cast<size_t>(column)].kind() != ColumnStore::Kind::Text)
        return a.toDouble() < b.toDouble();
    return RussianOrder::compare(a.toString(), b.toString()) < 0;
}

void DatasetIndex::sortVisible() {
    if (sortField_.isEmpty())
        return;
    const int column = snapshot_.columnIndex(sortField_);
    // An unknown sort field leaves the order the filter left.
    if (column < 0)
        return;
    const ColumnStore& store = snapshot_.table().columns[static_cast<size_t>(column)];
    if (!edits_.isEmpty()) {
        // An edited value is not in the column yet: the rows are compared one by one (a short list).
        std::stable_sort(visible_.begin(), visible_.end(), [&](int a, int b) { return sortsBefore(a, b, column); });
        return;
    }
    // With no edits, the stored column and its cached ranks give the order.
    ColumnOrder::sort(visible_, store, textRanks(column));
}
