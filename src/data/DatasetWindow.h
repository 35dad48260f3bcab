#pragma once

#include "DatasetFilter.h"
#include "DbError.h"
#include "Engine.h"
#include "ResultTable.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A long list read as it comes into sight. The engine counts, filters and sorts the list's rows and
// hands back only their keys, in order (8 bytes a row); the values of the rows are read a page at a
// time, when a row of the page is first shown, and the pages last shown are kept. The order is that
// of a whole read sorted in memory: the sort column ascending (texts in the Russian order, the
// collation RU of both engines), nulls first, rows that sort equal in the order of their keys.
class DatasetWindow {
public:
    struct Column {
        QString field;      // the name the select gives it
        QString expression; // what the select computes it from
        bool text = true;   // compared in the Russian order; otherwise as a number
        // For a column of a joined table: how a row of the list is found from the condition %1 on
        // that table, e.g. "proekt.id_uch IN (SELECT uch.id FROM uch WHERE %1)". The search then
        // reads the joined table alone (once a name, not once a project), by an index where there is one.
        QString searchVia = {};
        // For a column of a joined table: the join that brings it to the key's table alone; the
        // shape's `from` itself when only the whole select brings it.
        QString join = {};
        // What the condition in `searchVia` compares, where the joined table names it otherwise than
        // the list does (the report's "uch.fio" is uch.fio there); `expression` when empty.
        QString searchExpression = {};
        // For a name of another table that a row refers to by its id: the reference ("proekt.id_t")
        // and the select of that table's ids and names ("SELECT id, fio FROM spr"). A sort by the
        // name reads the references, and each name once, not once a row through a join.
        QString reference = {};
        QString namesSql = {};
    };
    // The select a list stands for: SELECT <key>, <columns> FROM <from> WHERE <where> ORDER BY <key>.
    struct Shape {
        QString from;  // the tables, with their joins
        QString where; // the select's own condition, or ""
        QString key;   // a unique integer of every row, e.g. proekt.id
        QString table; // the table the key is of, e.g. proekt: its size decides how the list is read
        // When every row of `table` that meets `tableWhere` has exactly one row of each joined table
        // (references that may not be empty and must exist), the keys are read from `table` alone,
        // with only the joins of the columns sorted by or searched in: "FROM proekt".
        QList<Column> columns;
        QString tableFrom = {};
        QString tableWhere = {};

        // The whole select: the list's rows in the order of their keys.
        QString wholeSql() const;
        // The same narrowed to the one row whose key is the parameter "key".
        QString rowSql() const;
    };
    // How the keys were asked for: the sort column ("" for the keys' own order) and the filter.
    struct Order {
        QString sort;
        DatasetFilter filter; // empty: every row
        // A field counted by value as the keys are read (as countValues counts it): a list whose
        // counts are shown with it (the report's grades) asks the engine for them in the same read.
        QString counted = {};
    };
    // The keys of a read, in order, with the sort column's values (none without a sort) and the
    // counted column's: the row shown k-th came from the read's row valueRows[k], and its values are
    // that row of sortValues and of countedValues.
    struct Keys {
        std::vector<qint64> keys;
        ColumnStore sortValues;
        std::vector<int> valueRows;
        QString countedField; // Order::counted, with its counts
        QList<QPair<QVariant, int>> counts;
        ColumnStore countedValues;
    };

    // Whether the key's table has `rows` rows or more (a list of projects is never longer than the
    // projects). The greatest key mostly answers without a count: the keys are distinct positive
    // integers, so a table has no more rows than its greatest key. On a server, its estimate of the
    // table's rows answers when it is well clear of `rows` (a count near it). Throws DbError.
    static bool tableReaches(Engine& engine, const Shape& shape, int rows);
    // The keys of the rows the filter keeps, in the order asked for. Throws DbError (an unknown
    // field too).
    static Keys readKeys(Engine& engine, const Shape& shape, const Params& params, const Order& order);

    // How many rows the filter keeps per value of `field`, counted by the engine (a null value is
    // one of them). Throws DbError.
    static QList<QPair<QVariant, int>> countValues(Engine& engine, const Shape& shape, const Params& params,
                                                   const DatasetFilter& filter, const QString& field);

    // Every row of the list the filter keeps, in the order of their keys, read in runs of `runRows`
    // rows by key: each run a statement well within a server's bound on one, where all at once might
    // not be. Throws DbError.
    static ResultTable readAll(Engine& engine, const Shape& shape, const Params& params,
                               const DatasetFilter& filter = {}, int runRows = 100000);

    // The rows of `count` keys from `keys` as they are now: `rows` begins with the key
    // ("window_key"), then the list's columns by their fields; resultRow gives each key's row of
    // `rows`, -1 for a row gone since. Throws DbError.
    struct KeyedRows {
        ResultTable rows;
        std::vector<int> resultRow;
    };
    static KeyedRows readRows(Engine& engine, const Shape& shape, const qint64* keys, int count);

    DatasetWindow(Engine& engine, Shape shape)
        : engine_(engine), shape_(std::move(shape)), keys_(std::make_shared<Keys>()) {}

    const Shape& shape() const { return shape_; }
    // The keys of a read, in the order and filter it was read in, with the parameters and where the
    // database stood (`mark`) before it. The keys of every row (no filter) are kept for narrowed().
    void install(std::shared_ptr<Keys> keys, const Order& order, const Params& params, const ChangeMark& mark);
    void clear();
    // The keys of `order` made from those of every row kept, when `order` differs from their read by
    // its filter alone and the database has not changed since (`now`): the engine finds only the
    // keys the filter keeps, with no sort or counted value (a sort by a sum, a count of grades, come
    // from the rows kept). Null when there are none to make them from. Throws DbError.
    std::shared_ptr<Keys> narrowed(const Params& params, const Order& order, const ChangeMark& now) const;
    // A row added, whose key is greater than any other's: placed where the sort puts it (after the
    // rows that sort equal), its sort column holding `sortValue`; at the end without a sort.
    void addKey(qint64 key, const QVariant& sortValue);

    // countValues over the rows of the keys installed, asked of the engine once per field until the
    // keys are read again (a report opened again with nothing changed counts nothing anew).
    const QList<QPair<QVariant, int>>& valueCounts(const QString& field, const Params& params,
                                                   const DatasetFilter& filter) const;

    int count() const { return static_cast<int>(keys_->keys.size()); }
    const QStringList& names() const { return names_; }
    int columnIndex(const QString& field) const { return names_.indexOf(field); }
    bool hasField(const QString& field) const { return columnIndex(field) >= 0; }
    qint64 keyAt(int row) const { return keys_->keys[static_cast<size_t>(row)]; }
    // The keys installed, in order: a copy, unchanged by what comes to the list later.
    // The keys installed, shared: a row added later changes a copy of them, not these.
    std::shared_ptr<const Keys> sharedKeys() const { return keys_; }
    int rowOfKey(qint64 key) const;
    // The greatest key of the rows (0 without rows): a row added later has a greater one.
    qint64 greatestKey() const { return greatestKey_; }

    // A cell of a row shown (its page is read when it is not kept). A failed read leaves the page's
    // cells empty until the list is read again; failed() says so.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    bool failed() const { return failed_; }
    // Called with the error of a page read that failed (once, until the list is read again).
    void setReadFailureHandler(std::function<void(const DbError&)> handler) { onReadFailure_ = std::move(handler); }

private:
    struct Page {
        int number;
        KeyedRows read; // the page's rows, in the page's order
    };
    const Page* pageOf(int row) const;
    // Where a cell of a row shown is held: none for a row gone or a page that could not be read.
    struct Cell {
        const ColumnStore* store = nullptr;
        int row = -1;
    };
    Cell cell(int row, int column) const;

    Engine& engine_;
    Shape shape_;
    QStringList names_;
    // The keys installed; those of the last read of every row, while its order and parameters are
    // those installed (the same keys when no filter is on). Neither is changed while both share it.
    std::shared_ptr<Keys> keys_;
    std::shared_ptr<const Keys> every_;
    Order everyOrder_;
    Params everyParams_;
    ChangeMark everyMark_;
    qint64 everyGreatestKey_ = 0;
    bool sorted_ = false;
    bool textSort_ = false;
    qint64 greatestKey_ = 0;
    mutable std::deque<Page> pages_; // the last read first
    mutable bool failed_ = false;
    std::function<void(const DbError&)> onReadFailure_;
    mutable QHash<QString, QList<QPair<QVariant, int>>> counts_; // by field, for the keys installed
};
