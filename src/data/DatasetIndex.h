#pragma once

#include "DatasetEditBuffer.h"
#include "DatasetFilter.h"
#include "DatasetSnapshot.h"

#include <QString>
#include <QVariant>
#include <vector>

// Which of a snapshot's rows a dataset shows, and in what order: the rows the filter keeps (while
// it is switched on), sorted by one column, ascending, stable, nulls first; the select's own order
// without a sort. Rows are compared by the values they show, edits included. Each text column's
// place of every distinct text in the Russian order is made at the first sort by that column and
// kept while its texts stay the same.
class DatasetIndex {
public:
    DatasetIndex(const DatasetSnapshot& snapshot, const DatasetEditBuffer& edits)
        : snapshot_(snapshot), edits_(edits) {}

    // The snapshot's rows are new: what was known of its texts goes (the sort and filter stay).
    void forgetTexts();
    // No rows, no sort, no filter: the index of a closed dataset.
    void clear();
    // No rows; the sort and the filter stay.
    void clearRows() {
        visible_.clear();
        textRanks_.clear();
    }
    // Filters and sorts the snapshot's rows anew.
    void rebuild();
    // Places the snapshot's rows from `firstFetched` on where the filter and the sort put them,
    // each after the rows that sort equal to it.
    void addRows(int firstFetched);

    // The sort and the filter take effect at the next rebuild.
    void setSort(const QString& field) { sortField_ = field; }
    const QString& sort() const { return sortField_; }
    void setFilter(const DatasetFilter& filter) { filter_ = filter; }
    const DatasetFilter& filter() const { return filter_; }
    void setFiltered(bool on) { filtered_ = on; }
    bool isFiltered() const { return filtered_; }
    // Throws DbError when a clause of `filter` names a field the snapshot does not have.
    void checkFields(const DatasetFilter& filter) const;

    int count() const { return static_cast<int>(visible_.size()); }
    bool isEmpty() const { return visible_.empty(); }
    int fetchedRow(int visibleRow) const { return visible_[static_cast<size_t>(visibleRow)]; }
    const std::vector<int>& fetchedRows() const { return visible_; }
    int visibleIndexOf(int fetched) const; // -1 when the row is not shown
    // The first shown row whose `field` holds `value` (as a number in a numeric column, else as a
    // text), or -1; a null value is in no row.
    int findRow(const QString& field, const QVariant& value) const;

private:
    struct ClauseTest;

    std::vector<ClauseTest> clauseTests() const;
    bool passes(int fetched, std::vector<ClauseTest>& tests) const;
    bool passes(int fetched, ClauseTest& test, bool edited) const;
    void sortVisible();
    const std::vector<quint32>& textRanks(int column) const;
    bool sortsBefore(int fetchedA, int fetchedB, int column) const;

    const DatasetSnapshot& snapshot_;
    const DatasetEditBuffer& edits_;
    std::vector<int> visible_;
    QString sortField_;
    DatasetFilter filter_;
    bool filtered_ = false;
    // Per text column, the place of each distinct text in the Russian order.
    mutable std::vector<std::vector<quint32>> textRanks_;
};
