#pragma once

#include <QString>
#include <QStringList>

// Who is signed in on each of the program's connections to a server. The program's own role
// holds one set of credentials for every user, so the server learns the user from the sign-in
// itself: the owner's function sign_in checks the typed password and binds the user to this
// connection (its backend and the moment it started, which no client can pose as), and gives back
// a token that binds a new connection after a reconnect without the password. The server's write
// rules (ServerWriteRules) and the journal read the user from that binding; a session setting a
// client may make himself plays no part.
namespace ServerSessions {

// The schema version that brought them.
constexpr int sinceVersion = 6;

// The tables and the owner's functions; applied with the version's step.
QString makeScript();

// Signs user :p1 in with the typed password :p2 and selects the session's token, or NULL (the
// password does not match, or there is no such user). The connection's earlier binding is kept
// when the sign-in fails.
QString signInSql();

// The statement that binds a new connection to the session of the token :p1 (a reconnect). The
// token is a parameter: the text of a connection's last statement is shown to every connection of
// the same role (pg_stat_activity), and the program's connections all share one.
QString resumeSql();

// The functions the program's own role may call.
inline const QStringList clientFunctions{QStringLiteral("sign_in(bigint, text)"),
                                         QStringLiteral("resume_session(text)"), QStringLiteral("acting_user()")};

// A token lives this long after its last use.
constexpr int tokenHours = 12;

} // namespace ServerSessions
