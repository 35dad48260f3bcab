#pragma once

#include "DatabaseFile.h"

#include "Engine.h"

#include <QString>
#include <QStringList>

// What the program's own server role may do, granted to an existing login role by the database's
// owner: connect, read the schema's tables (of the users' table every column but the password's
// hash), write the rows the program writes, read the journal, and check a typed password through
// the owner's function. It may not change the schema, take a trigger off, read a password's hash,
// nor change or remove a journal entry. The owner's role stays for the admin tool alone.
namespace ClientRole {

// The statements that give `role` exactly that in the current database and schema, as far as a
// database of schema version `version` has it (and take back whatever else it was given on the
// schema's tables first). Run by the owner.
QString grantScript(const QString& role, int version = DatabaseFile::schemaVersion);

// The roles other than the owner's that were given the program's rights (they may add students),
// so that an upgrade gives them what the new version adds.
QStringList grantedRoles(Engine& engine);

// `name` as an SQL identifier in double quotes.
QString quotedName(const QString& name);

} // namespace ClientRole
