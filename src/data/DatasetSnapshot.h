#pragma once

#include "Engine.h"
#include "ResultTable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The rows a dataset read, column by column, with where the database stood before they were read
// (its change mark). From the mark it decides whether the rows still show the database: unchanged
// when nobody wrote since, or changed by exactly one write of this connection (an insert the
// program made, whose row can then be read alone and added).
//
// The rows once installed never change in place: they may be shared (shared()) with work on
// another thread, which reads them while the dataset goes on. Rows added later go into a table of
// the snapshot's own when the installed one is shared, so that whoever holds it keeps what it took.
class DatasetSnapshot {
public:
    // `name` is the dataset's, for the sentence that names a field it does not have.
    explicit DatasetSnapshot(const QString& name) : name_(name) {}

    // Takes the rows of a select, read with the database at `mark`.
    void install(ResultTable table, const ChangeMark& mark);
    // Drops the rows and the mark.
    void clear();
    bool isOpen() const { return open_; }

    const ResultTable& table() const { return *table_; }
    // The same rows, for reading on another thread: they stay as they are whatever the snapshot does
    // next (a new read, a row added, clear()).
    std::shared_ptr<const ResultTable> shared() const { return table_; }
    int rowCount() const { return table_->rowCount; }
    int columnIndex(const QString& field) const { return columnByName_.value(field, -1); }
    // As columnIndex, but an unknown field throws DbError naming the dataset and the field.
    int checkedColumn(const QString& field) const;
    const ChangeMark& markAtRead() const { return mark_; }

    // The select's parameters were set anew: the rows no longer answer it, whatever the marks say.
    void noteParamsChanged() { paramsChanged_ = true; }
    bool paramsChanged() const { return paramsChanged_; }

    // Whether marks can tell anything about these rows: they are read, for the parameters as they
    // are, and the mark at the read is valid. Only then is it worth asking the engine where it stands.
    bool canTellChanges() const { return open_ && !paramsChanged_ && mark_.isValid(); }
    // Nobody, this connection included, has written since the rows were read.
    bool isUnchangedAt(const ChangeMark& now) const { return canTellChanges() && now == mark_; }
    // The one change since the rows were read is a single write of this connection: no other
    // client committed anything, and this connection wrote exactly once.
    bool isOneOwnWriteAt(const ChangeMark& now) const {
        return canTellChanges() && now.others == mark_.others && now.own == mark_.own + 1;
    }

    // Whether `rows` has the columns of these rows, by name and place.
    bool hasColumnsOf(const ResultTable& rows) const { return rows.names == table_->names; }
    // Appends `rows` (hasColumnsOf them); the rows then show the database as it stands at `now`.
    void append(const ResultTable& rows, const ChangeMark& now);

private:
    QString name_;
    bool open_ = false;
    bool paramsChanged_ = false; // since the rows were read
    ChangeMark mark_;            // where the database stood before the rows were read
    std::shared_ptr<ResultTable> table_ = std::make_shared<ResultTable>();
    QHash<QString, int> columnByName_;
};
