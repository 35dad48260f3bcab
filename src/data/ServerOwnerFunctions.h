#pragma once

#include <QString>
#include <QStringList>

// The functions a server database's owner keeps for the program's own role, which has no right to
// what they read: each runs with the owner's rights (SECURITY DEFINER) and the schema's search path
// fixed when it was made, and gives back no more than its answer.
namespace ServerOwnerFunctions {

// The schema version that brought them.
constexpr int sinceVersion = 5;

QString makeScript();

// Whether the typed password :p2 is user :p1's: true or false, NULL when there is no such user.
// The stored hash never leaves the server.
QString passwordCheckSql();

// How many users' passwords are kept as typed (not hashed), by the same test as PasswordHash's.
QString plainPasswordCountSql();

// Appends a journal entry (:p1 user id, :p2 user name, :p3 host, :p4 action, :p5 record table,
// :p6 record id, :p7 changes) and selects its id.
QString journalAppendSql();

// The functions the program's own role may call.
inline const QStringList clientFunctions{
    QStringLiteral("password_matches(bigint, text)"), QStringLiteral("plain_password_count()"),
    QStringLiteral("journal_append(bigint, text, text, text, text, bigint, text)")};

} // namespace ServerOwnerFunctions
