#pragma once

#include "Engine.h"
#include "Journal.h"

#include <QHash>
#include <QString>

// The database's own settings, by name (the table nastr, schema version 2 on): what every client
// of the database shows or must know, such as the organisation's contacts or a failed backup that
// an administrator is to hear of.
namespace SettingsTable {

// Whether the database has the table (a first-version file has not, until it is upgraded).
bool exists(Engine& engine);

// Every setting; none when the table is missing.
QHash<QString, QString> readAll(Engine& engine);

// Sets the given settings (an empty value removes one), all or none; throws DbError. With an author
// the journal records it as `action`, each setting's old and new value by name.
struct Recorded {
    Journal::Author author;
    QString action;
};
void write(Engine& engine, const QHash<QString, QString>& values, const std::optional<Recorded>& recorded = {});

// Removes one setting and returns the value it had, in one transaction; "" when it was not set or
// another client took it first (a client that reads it too is then not given it again).
QString take(Engine& engine, const QString& name);

} // namespace SettingsTable
