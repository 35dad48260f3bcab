#pragma once

#include "DatasetFilter.h"
#include "Engine.h"
#include "ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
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
    };
    // The select a list stands for: SELECT <key>, <columns> FROM <from> WHERE <where> ORDER BY <key>.
    struct Shape {
        QString from;  // the tables, with their joins
        QString where; // the select's own condition, or ""
        QString key;   // a unique integer of every row, e.g. proekt.id
        QList<Column> columns;

        // The whole select: the list's rows in the order of their keys.
        QString wholeSql() const;
        // The same narrowed to the one row whose key is the parameter "key".
        QString rowSql() const;
        QString countSql() const;
    };
    // How the keys were asked for: the sort column ("" for the keys' own order) and the filter.
    struct Order {
        QString sort;
        DatasetFilter filter; // empty: every row
    };
    using Keys = std::vector<qint64>;

    // The number of rows of the select, counted by the engine. Throws DbError.
    static int countRows(Engine& engine, const Shape& shape, const Params& params);
    // The keys of the rows the filter keeps, in the order asked for. Throws DbError (an unknown
    // field too).
    static Keys readKeys(Engine& engine, const Shape& shape, const Params& params, const Order& order);

    DatasetWindow(Engine& engine, Shape shape) : engine_(engine), shape_(std::move(shape)) {}

    const Shape& shape() const { return shape_; }
    // The keys of a read, for the select's parameters `params`.
    void install(Keys keys, const Params& params);
    void clear();
    // A row added after the last, in the keys' own order.
    void appendKey(qint64 key);

    int count() const { return static_cast<int>(keys_.size()); }
    const QStringList& names() const { return names_; }
    int columnIndex(const QString& field) const { return names_.indexOf(field); }
    bool hasField(const QString& field) const { return columnIndex(field) >= 0; }
    qint64 keyAt(int row) const { return keys_[static_cast<size_t>(row)]; }
    int rowOfKey(qint64 key) const;

    // A cell of a row shown (its page is read when it is not kept). A failed read leaves the page's
    // cells empty until the list is read again; failed() says so.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    bool failed() const { return failed_; }

private:
    struct Page {
        int number;
        ResultTable rows;
        std::vector<int> resultRow; // per row of the page, its row in `rows`, or -1 (gone since)
    };
    const Page* pageOf(int row) const;

    Engine& engine_;
    Shape shape_;
    QStringList names_;
    Params params_;
    Keys keys_;
    mutable std::deque<Page> pages_; // the last read first
    mutable bool failed_ = false;
};
