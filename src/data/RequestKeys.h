#pragma once

#include "Engine.h"

#include <QString>
#include <QVariant>
#include <optional>

// The keys of the users' requests (schema version 6, the table zapros). A registration or an import
// of students carries a key the program made when the user pressed the button, and stores it in the
// transaction of its rows: so the database can tell afterwards whether that write was stored, and it
// refuses to store the same key twice.
namespace RequestKeys {

constexpr int sinceVersion = 6;

// A new key: a random UUID as text.
QString make();

// What the request stored under a key made.
struct Stored {
    QVariant record; // the key of the row it made (a registration's project); null for a batch
    int rows = 0;    // the rows it added
};

// The request stored under `key` as the database holds it now; nothing when it is not there.
std::optional<Stored> find(Engine& engine, const QString& key);

// Stores `key` with what its write made, inside that write's transaction. A key another transaction
// has stored throws DbError (Constraint::Unique), and the whole write fails with it.
void keep(Engine& engine, const QString& key, const Stored& made);

// Whether the write of `key` is stored, asked after the connection broke while its commit was under
// way (the engine connects anew). It tries to store the key in a transaction of its own that it takes
// back: should the broken session still hold the key uncommitted (its commit under way), that waits
// for the session's end, at most the busy timeout (then DbError Busy), so the answer is final.
std::optional<Stored> settle(Engine& engine, const QString& key);

} // namespace RequestKeys
