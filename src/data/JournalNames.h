#pragma once

#include "Engine.h"
#include "JournalQuery.h"

#include <QHash>
#include <QPair>
#include <QString>

// The names a journal's reader sees for the ids its entries hold: a user's, a student's, a year's,
// a subject's, a direction's name, a project as its student and topic. Each is read once, by its
// key, and kept; a row that is gone has an empty name (the reader then shows its number). The names a
// page of entries needs are read together, one select a table (prefetch), so that a page over a
// server costs a few round trips, not one a name.
class JournalNames {
public:
    explicit JournalNames(Engine& engine) : engine_(engine) {}

    QString of(const QString& table, qint64 id);
    // Reads at once every name the entries' records and changes show that is not known yet.
    void prefetch(const QList<JournalEntry>& entries);
    // Forgets the names read, so that a name changed since is read anew.
    void clear() { known_.clear(); }

private:
    // The names of `ids` of `table`, as the table's select reads them; those not found are left out.
    QHash<qint64, QString> read(const QString& table, const QList<qint64>& ids);

    Engine& engine_;
    QHash<QPair<QString, qint64>, QString> known_;
};
