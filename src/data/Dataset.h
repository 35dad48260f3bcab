#pragma once

#include "ConstraintMeanings.h"
#include "DatasetEditBuffer.h"
#include "DatasetFilter.h"
#include "DatasetIndex.h"
#include "DatasetSnapshot.h"
#include "DatasetWindow.h"
#include "Engine.h"
#include "ResultTable.h"
#include "VisibleRows.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RowRuns;

// A select with its snapshot: every row is fetched at open, then filtered and sorted in
// memory. The visible rows are an index over the fetched ones; one of them is current.
// A dataset with an update table (the users list) also carries at most one pending edit of
// its current row, written to that table when another row becomes current, at requery,
// at close and when asked to post.
//
// Three parts do the work, each with one job: the snapshot (the rows read, where the database stood
// then, and whether it has changed since), the index (filter, sort) and the edit buffer (the pending
// edit and the written ones). The dataset runs the select, keeps the current row and tells the
// listeners.
//
// A long list (setWindow) is read whole only while it is short: from a number of rows on, the engine
// sorts, filters and counts it, and its rows are read as they are shown (DatasetWindow). Which of the
// two it is, is the dataset's own affair: its rows, their order and its current row are the same.
class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(Engine& engine, const QString& name, const QString& sql, QObject* parent = nullptr);

    const QString& sql() const { return sql_; }
    // Another select for a closed dataset (a database of an earlier schema version gets its own).
    void setSql(const QString& sql) {
        Q_ASSERT(!snapshot_.isOpen());
        sql_ = sql;
    }
    // The select's own order made by the program: the rows read are sorted by `field` (texts in the
    // Russian order, rows that sort equal in the select's order). A server's sort by the collation
    // takes several times the read itself (250 000 students: 500 ms against 70); the program's,
    // on the rows it reads anyway, a fraction of that.
    void setReadOrder(const QString& field) { readOrder_ = field; }
    // A long list read in windows whose countValues(field) is asked at every read (the report's
    // grade chart): the values are counted in the read of the keys, not by a statement of their own.
    void setCountedField(const QString& field) { countedField_ = field; }
    const Params& params() const { return params_; }
    void setParam(const QString& name, const QVariant& value) {
        params_.insert(name, value);
        snapshot_.noteParamsChanged();
        windowParamsChanged_ = true;
    }

    // Makes this a long list of the select `shape` stands for (its whole select becomes this
    // dataset's): read in windows from `fromRows` rows on, whole below. Not for a dataset with edits.
    // By default a server's list is read in windows from 200 000 rows on, where a whole read would
    // carry every row over the network into the program's memory (below, the rows held sort and
    // search in a few milliseconds, a window in 50 to 100); a file's list stays whole up to a
    // million rows, since the file is read as fast as memory. The tests of the server lower the
    // server's figure to none, so that the lists of their small databases are read in windows too.
    inline static int serverWindowFromRows = 200000;
    static constexpr int fileWindowFromRows = 1000000;
    void setWindow(DatasetWindow::Shape shape, int fromRows = -1);
    bool isWindowed() const { return windowed_; }
    const DatasetWindow::Shape* windowShape() const { return window_ ? &window_->shape() : nullptr; }
    // A window's page that could not be read shows empty cells: whether that happened since the read.
    bool windowReadFailed() const { return windowed_ && window_->failed(); }

    // What open() reads: rows, or a long list's keys, read by a function that any connection may run
    // (a worker's), with the select, parameters, sort and filter as they are now.
    struct Read {
        ResultTable table;
        std::optional<DatasetWindow::Keys> keys;
    };
    std::function<Read(Engine&)> reader() const;

    void open();
    // Opens with rows read elsewhere (the same select on another connection): as open() does,
    // with `mark` where this dataset's engine stood before the rows were read.
    void openWith(ResultTable table, const ChangeMark& mark);
    void openWith(Read read, const ChangeMark& mark);
    // Posts the pending edit, then drops the rows, and with them how they were viewed: a reopened
    // dataset shows the select's own rows in its own order, with no sort and no filter.
    void close();
    bool isOpen() const { return snapshot_.isOpen() || windowed_; }
    // Posts the pending edit, runs the select again with the same parameters, keeps the sort
    // and the filter, makes the first visible row current. On failure nothing changes.
    void requery();
    // As requery(), but when no client (this program included) has changed the database since the
    // rows were read, they are kept as they are: the views are told of a reset all the same, and
    // the first visible row is made current. Returns whether the select ran.
    bool requeryIfChanged();
    bool isUnchangedSinceRead();

    // The same select narrowed to the one row whose key is the parameter "key": what lets a row
    // the program has just inserted be read alone (addInsertedRow).
    void setRowSelect(const QString& sql) { rowSql_ = sql; }
    // After the program has inserted the row `key`: when that insert is the only change of the
    // database since the rows were read (no other client's, no other write of this program), reads
    // that row alone and places it where the sort and the filter put it (after the rows that sort
    // equal), then makes the first visible row current, as a requery would. Returns false, having
    // changed nothing, when it cannot tell: then the caller reads the whole select again.
    bool addInsertedRow(const QVariant& key);
    int columnCount() const { return static_cast<int>(columnNames().size()); }
    const QStringList& columnNames() const { return windowed_ ? window_->names() : snapshot_.table().names; }
    int columnIndex(const QString& field) const; // -1 when unknown

    // Visible rows.
    int recordCount() const { return windowed_ ? window_->count() : index_.count(); }
    int currentRow() const { return current_; } // -1 when there is no row
    void setCurrentRow(int row);
    void first();
    void next();
    bool eof() const { return eof_ || recordCount() == 0; }
    bool locate(const QString& field, const QVariant& value);
    int findRow(const QString& field, const QVariant& value) const; // visible index or -1

    // Fields of the current row; on an empty result every field reads as null.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    bool boolean(const QString& field) const;
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, int column) const;
    // The visible rows as they are now, for work on another thread that reads them while the dataset
    // goes on (VisibleRows). Its table is null when the dataset is closed, or when an edit shows
    // over the rows read (the rows read do not hold it).
    VisibleRows visibleRows() const;
    // For work over every visible row at once (the protocols on paper): this dataset itself
    // when it holds its rows (the pointer then owns nothing, and this dataset must outlive the work);
    // for a long list read in windows, a dataset of its rows read whole now, filtered and sorted as
    // the list is, so the same rows in the same order. Throws DbError.
    std::shared_ptr<const Dataset> everyRow() const;
    // For a long list read in windows: its visible rows to be read a run at a time (RowRuns), in
    // the order shown now, whatever the list does later; null for a dataset that holds its rows.
    // Only the given fields are read (a field the list lacks has no column); every one when none is.
    std::shared_ptr<const RowRuns> rowRuns(const QStringList& fields = {}) const;
    // For a list read in windows: how many visible rows hold each value of `field` (a null value is
    // one of them), counted by the engine once per read of the list. Throws DbError.
    QList<QPair<QVariant, int>> countValues(const QString& field) const;

    // Sorting by one column, ascending, stable, nulls first; an empty name restores the
    // select's own order. The current record stays current.
    void setSort(const QString& field);
    const QString& sort() const { return index_.sort(); }

    void setFilter(const DatasetFilter& filter);
    const DatasetFilter& filter() const { return index_.filter(); }
    void setFiltered(bool on);
    bool isFiltered() const { return index_.isFiltered(); }

    // Editing.
    // Makes the dataset editable: edits are written to `table`, the row found by `keyField`; a
    // broken rule of the schema means what `meanings` say.
    void setUpdateTable(const QString& table, const QString& keyField, ConstraintMeanings meanings = {});
    void setFieldValue(const QString& field, const QVariant& value);
    bool hasPendingEdit() const { return edits_.hasPending(); }
    QVariant pendingEditKey() const;
    // Writes the pending edit. A row deleted meanwhile drops the edit and throws RowGone; a
    // refusal of the edit check drops it too and throws InputRefused; any other failure of the
    // write keeps the edit.
    void post();
    void cancelEdit();
    // Drops one field's pending change (the rest of the edit stays).
    void revertField(const QString& field);

    // A rule the edit must pass before it is written, checked in the same transaction as the
    // write: given the row's key and the changed fields, the sentence that refuses it, or "". A
    // refused edit is dropped (post throws InputRefused with the sentence).
    using EditCheck = DatasetEditBuffer::EditCheck;
    void setEditCheck(EditCheck check) { edits_.setEditCheck(std::move(check)); }
    using EditRecord = DatasetEditBuffer::EditRecord;
    void setEditRecord(EditRecord record) { edits_.setEditRecord(std::move(record)); }

Q_SIGNALS:
    // Before and after the visible rows change as a whole (open, requery, close, sort, filter):
    // a model over them tells its views before the rows go.
    void rowsAboutToReset();
    void rowsReset();
    void currentRowChanged(int row);
    void rowValuesChanged(int row);
    // Rows of a long list could not be read as they came into sight: they show empty until the
    // list is read again.
    void pageReadFailed(const DbError& error);

private:
    void install(ResultTable table, const ChangeMark& mark);
    template <typename Change> void resetRows(Change change);
    void moveToFirst();
    // Tells the views that the row `fetched` shows other values (when it is shown).
    void tellRowValues(int fetched);
    int checkedColumn(const QString& field) const;
    bool addInsertedKey(const QVariant& key);
    DatasetWindow::Order windowOrder(const QString& sort, const DatasetFilter& filter, bool filtered) const;
    // Reads a long list's keys anew in the order and filter given, which then become the dataset's;
    // the row with the key of the current one stays current when `keepCurrent` and it is still shown.
    void rereadWindow(const QString& sort, const DatasetFilter& filter, bool filtered, bool keepCurrent);

    Engine& engine_;
    QString name_;
    QString sql_;
    QString rowSql_;
    QString readOrder_;
    QString countedField_;
    Params params_;
    DatasetSnapshot snapshot_;
    DatasetEditBuffer edits_;
    DatasetIndex index_;
    int current_ = -1;
    bool eof_ = true;
    std::unique_ptr<DatasetWindow> window_; // a long list's; null for any other
    int windowFrom_ = -1;                   // by the engine
    bool windowed_ = false;                 // read in windows now
    ChangeMark windowMark_;                 // where the database stood before the keys were read
    bool windowParamsChanged_ = false;
};
