#pragma once

#include "ConstraintMeanings.h"
#include "DatasetSnapshot.h"
#include "Engine.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

// The edits of a dataset's rows over its snapshot: at most one pending edit (of one row, any of its
// fields) and the edits already written, which the rows show until they are read again. Writing
// (`post`) goes to the update table, the row found by its key field, in one transaction with the
// edit check. Rows are the snapshot's fetched rows; columns are the snapshot's.
class DatasetEditBuffer {
public:
    // A rule the edit must pass before it is written, checked in the same transaction as the
    // write: given the row's key and the changed fields, the sentence that refuses it, or "".
    using EditCheck = std::function<QString(const QVariant& key, const QHash<QString, QVariant>& changes)>;

    // What the edit leaves behind in the same transaction (the journal's entry): called once the check
    // has let the edit through, before the write, so that it reads the values the database holds then;
    // the work it returns runs after the write, when the write found its row.
    using EditRecord =
        std::function<std::function<void()>(const QVariant& key, const QHash<QString, QVariant>& changes)>;

    // `name` is the dataset's, for the error that reports a row gone.
    DatasetEditBuffer(Engine& engine, const DatasetSnapshot& snapshot, const QString& name)
        : engine_(engine), snapshot_(snapshot), name_(name) {}

    void setUpdateTable(const QString& table, const QString& keyField, ConstraintMeanings meanings);
    bool isEditable() const { return !updateTable_.isEmpty(); }
    void setEditCheck(EditCheck check) { editCheck_ = std::move(check); }
    void setEditRecord(EditRecord record) { editRecord_ = std::move(record); }

    int pendingRow() const { return pendingRow_; } // fetched index of the row being edited, or -1
    bool hasPending() const { return pendingRow_ >= 0; }
    QVariant pendingKey() const; // null without a pending edit

    // Sets one field of the pending edit of `fetched`; any pending edit of another row must have
    // been written or dropped first.
    void set(int fetched, int column, const QVariant& value);
    // Writes the pending edit, which then shows as written. A refusal of the edit check drops the
    // edit and throws InputRefused with its sentence; a row deleted meanwhile drops the edit and
    // throws RowGone; any other failure of the write throws (as `meanings` say) and keeps the edit.
    void post();
    // Drops the pending edit; returns the row it was of, or -1 when there was none.
    int cancel();
    // Drops one field of the pending edit (the edit ends with its last field); returns the row, or
    // -1 when that field was not pending.
    int revert(int column);
    // Forgets every edit, pending and written (the rows have been read again).
    void clear();

    // Whether any edit shows over the snapshot's rows, and whether one shows in row `fetched`.
    bool isEmpty() const { return pendingRow_ < 0 && postedValues_.isEmpty(); }
    bool isEdited(int fetched) const { return pendingRow_ == fetched || postedValues_.contains(fetched); }

    // A cell as the rows show it: the pending value, else the written one, else the value read.
    QVariant value(int fetched, int column) const;
    // The same as text (null as "").
    QString text(int fetched, int column) const;

private:
    Engine& engine_;
    const DatasetSnapshot& snapshot_;
    QString name_;
    QString updateTable_;
    QString keyField_;
    ConstraintMeanings updateMeanings_;
    EditCheck editCheck_;
    EditRecord editRecord_;
    int pendingRow_ = -1;
    QHash<int, QVariant> pendingValues_;
    QHash<int, QHash<int, QVariant>> postedValues_; // written edits, shown until the rows are read again
};
