#pragma once

#include "Engine.h"

#include <QString>

// What lets a server find a text inside the names and topics of a long list without reading every
// row: trigram indexes (pg_trgm, an extension the database's owner may create) over the texts as
// a search compares them. The program's search over a long list uses the same expression, so the
// planner can use the index.
namespace ServerSearchIndexes {

// The schema version whose server step makes them.
constexpr int sinceVersion = 6;

// `expression` as a search compares it: letter case folded, Ё as Е.
QString folded(const QString& expression);

// The indexes' names: the server's own, which the file does not have.
QString namesList(); // 'a', 'b' as SQL literals

// The extension and the indexes over the students' names and the projects' topics; each made only
// where it is not there yet.
QString makeScript();

// Whether a server database of version 6 or later lacks any of them (one made at version 6 before
// they were part of it): `upgrade` makes them. Throws DbError.
bool missing(Engine& engine);

} // namespace ServerSearchIndexes
