#pragma once

#include "Engine.h"
#include "Journal.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Moves every row of one database to another that holds none (the admin tool's copy of spr.res to
// a server): keys kept, key sequences of the target advanced past every key the source ever gave,
// and each table verified on both sides by its row count and a checksum of its contents. All in
// one transaction of the target: a refusal or a difference leaves it as it was.
namespace DatabaseCopy {

struct TableCopy {
    QString table;
    int rows = 0;
    QByteArray checksum; // SHA-256 (hex) of the table's rows, the same on both sides
};

// Throws DbError: a target that holds rows, or a schema version the program does not know on
// either side, is refused; a table whose count or checksum differs after the copy fails it. The
// journal comes over as it is (ids and hashes), compared as the other tables; then the target's
// journal gets the copy's own entry by `author`.
QList<TableCopy> copy(Engine& source, Engine& target, const Journal::Author& author = Journal::adminTool());

// The row count and checksum of one table, read through the engine: every cell by its type and
// value, the rows in an order of their own (independent of the engine's). What a server keeps
// derived from a row (its grade, its folded texts) is not counted.
TableCopy summary(Engine& engine, const QString& table);

} // namespace DatabaseCopy
