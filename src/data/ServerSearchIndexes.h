#pragma once

#include "Engine.h"

#include <QString>

// What lets a server find a text inside the names and topics of a long list without reading every
// row: each student's name and each project's topic kept as a search compares them (letter case
// folded, Ё as Е; `uch.fio_folded`, `proekt.nam_folded`, made by a trigger at every write), with
// trigram indexes over them (pg_trgm, an extension the database's owner may create). A search
// compares the kept texts, so nothing is folded at the time of the search: a search of one or two
// letters, which no trigram index serves, reads the kept texts, and a longer one checks the
// index's candidates against them.
namespace ServerSearchIndexes {

// The schema version whose server step makes them.
constexpr int sinceVersion = 6;

// `expression` as a search compares it: letter case folded, Ё as Е.
QString folded(const QString& expression);

// The same on `engine`: the kept text where the expression is a kept name ("uch.fio",
// "proekt.nam") and the database keeps them (asked once a connection). Throws DbError.
QString folded(Engine& engine, const QString& expression);

// The indexes' names, earlier ones included: the server's own, which the file does not have.
QString namesList(); // 'a', 'b' as SQL literals

// Whether `name` of `table` is a kept text: derived from the row, so not data to copy or compare.
bool isKeptColumn(const QString& table, const QString& name);

// The extension, the kept texts, their triggers and indexes; each made only where it is not there
// yet (the indexes over the folding expressions of an earlier step are dropped).
QString makeScript();

// Every row's kept text made anew (for rows written while the triggers did not run).
QString fillScript();

// Whether a server database of version 6 or later lacks any of them (one made at version 6 before
// they were part of it): `upgrade` makes them. Throws DbError.
bool missing(Engine& engine);

} // namespace ServerSearchIndexes
