#pragma once

#include "Engine.h"

#include <QHash>
#include <QPair>
#include <QString>

// The names a journal's reader sees for the ids its entries hold: a user's, a student's, a year's,
// a subject's, a direction's name, a project as its student and topic. Each is read once, by its
// key, and kept; a row that is gone has an empty name (the reader then shows its number).
class JournalNames {
public:
    explicit JournalNames(Engine& engine) : engine_(engine) {}

    QString of(const QString& table, qint64 id);
    // Forgets the names read, so that a name changed since is read anew.
    void clear() { known_.clear(); }

private:
    QString read(const QString& table, qint64 id);

    Engine& engine_;
    QHash<QPair<QString, qint64>, QString> known_;
};
