#pragma once

#include "Engine.h"

#include <QString>

// What lets a server open a long report without computing every project's grade: the grade kept in
// the project's own row, made by a trigger at each write from the row's marks (the report's own
// expression), and narrow indexes of each project's key, references and grade, in the order of the
// keys and of the students. A report's keys and grade counts, a list sorted by a reference, and the
// projects of the students a search finds, are then read from an index alone, not from the wide
// rows. The file computes the grade in its select, as before.
namespace ServerKeptGrade {

// The schema version whose server step makes them.
constexpr int sinceVersion = 6;

// The column of `proekt` that keeps the grade: the server's own, which the file does not have.
extern const char* const column;

// The indexes' names: the server's own, which the file does not have.
QString namesList(); // 'a', 'b' as SQL literals

// Whether `name` of `table` is the kept grade: derived from the row, so not data to copy or compare.
bool isKeptColumn(const QString& table, const QString& name);

// The column, its trigger, each row's grade and the index; each made only where it is not there yet.
QString makeScript();

// Every row's grade made anew (for rows written while the trigger did not run, as a bulk load does).
QString fillScript();

// Whether a server database of version 6 or later has them all (false on a file). Throws DbError.
bool present(Engine& engine);

// Whether a server database of version 6 or later lacks any of them (one made at version 6 before
// they were part of it): `upgrade` makes them. Throws DbError.
bool missing(Engine& engine);

} // namespace ServerKeptGrade
