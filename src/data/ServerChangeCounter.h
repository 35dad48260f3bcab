#pragma once

#include <QString>

// A server database's own count of its changes: one row that a trigger before every statement
// writing a table of the schema counts up. A connection compares it to tell whether anything
// changed since it last read, so a busy server whose other databases and read-only sessions keep
// moving still lets a client keep the rows it has. Counted before the statement touches a row, so
// that two writers queue at their first write and never wait for each other's rows in turn. The
// trigger writes with the owner's rights: the program's own role may read the count, not set it.
namespace ServerChangeCounter {

// The schema version that brought the counter.
constexpr int sinceVersion = 5;

// The table, its one row, the trigger function and the triggers.
QString makeScript();

// The select of the count as text; only where the table exists.
QString countSql();

// The select that tells whether this database has the counter (true/false).
QString presenceSql();

} // namespace ServerChangeCounter
