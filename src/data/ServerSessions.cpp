/*
 * Builds the server's session tables and owner functions, and the two statements that call them.
 * sign_in checks the password through password_matches, so that function must already exist. On a
 * match it binds the connection, drops tokens unused for tokenHours, stores only the sha256 of a
 * new random token and returns the token. resume_session finds a token by that hash, refreshes its
 * use and binds the connection. acting_user gives the user only while the binding's pid and
 * backend start match the running connection and his spr row exists.
 */
#include "ServerSessions.h"

namespace ServerSessions {

// %1 becomes tokenHours (12). resume_session refuses a token last used 13 hours ago even if no
// sign-in has deleted it yet, because it compares used with now(), the transaction's start.
// bind_connection first deletes this backend's own earlier row, so a connection holds at most one
// binding. It also deletes any row whose pid and start no longer appear in pg_stat_activity.
QString makeScript() {
    return QStringLiteral(
               "CREATE TABLE client_session (\n"
               "    pid integer NOT NULL,\n"
               "    started timestamptz NOT NULL,\n"
               "    user_id bigint NOT NULL,\n"
               "    PRIMARY KEY (pid, started)\n"
               ");\n"
               "CREATE TABLE session_token (\n"
               "    token_hash text PRIMARY KEY,\n"
               "    user_id bigint NOT NULL,\n"
               "    used timestamptz NOT NULL\n"
               ");\n"
               // The connection is its backend and the moment that backend started: a process id
               // alone may be another connection's of earlier.
               "CREATE FUNCTION connection_started() RETURNS timestamptz\n"
               "    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "    SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()\n"
               "$$;\n"
               // The database's owner and the superusers (the admin tool, a DBA) act as themselves,
               // without the program's sign-in.
               "CREATE FUNCTION owner_session() RETURNS boolean\n"
               "    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "    SELECT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = 'spr'::regclass), "
               "'USAGE')\n"
               "$$;\n"
               // The user signed in on this connection, while his row exists.
               "CREATE FUNCTION acting_user() RETURNS bigint\n"
               "    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "    SELECT s.user_id FROM client_session s JOIN spr u ON u.id = s.user_id\n"
               "    WHERE s.pid = pg_backend_pid() AND s.started = connection_started()\n"
               "$$;\n"
               "CREATE FUNCTION bind_connection(p_user bigint) RETURNS void\n"
               "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "BEGIN\n"
               // Bindings of connections that have ended go with every new one.
               "    DELETE FROM client_session s WHERE s.pid = pg_backend_pid() OR NOT EXISTS (\n"
               "        SELECT 1 FROM pg_stat_activity a WHERE a.pid = s.pid AND a.backend_start = s.started);\n"
               "    INSERT INTO client_session VALUES (pg_backend_pid(), connection_started(), p_user);\n"
               "END $$;\n"
               "CREATE FUNCTION sign_in(p_user bigint, p_typed text) RETURNS text\n"
               "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "DECLARE\n"
               "    token text;\n"
               "BEGIN\n"
               "    IF NOT coalesce(password_matches(p_user, p_typed), false) THEN\n"
               "        RETURN NULL;\n"
               "    END IF;\n"
               "    PERFORM bind_connection(p_user);\n"
               "    DELETE FROM session_token WHERE used < now() - interval '%1 hours';\n"
               "    token := encode(gen_random_bytes(32), 'hex');\n"
               "    INSERT INTO session_token VALUES (encode(digest(token, 'sha256'), 'hex'), p_user, now());\n"
               "    RETURN token;\n"
               "END $$;\n"
               "CREATE FUNCTION resume_session(p_token text) RETURNS boolean\n"
               "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "DECLARE\n"
               "    who bigint;\n"
               "BEGIN\n"
               "    UPDATE session_token SET used = now()\n"
               "    WHERE token_hash = encode(digest(p_token, 'sha256'), 'hex') AND used >= now() - interval '%1 "
               "hours'\n"
               "    RETURNING user_id INTO who;\n"
               "    IF who IS NULL THEN\n"
               "        RETURN false;\n"
               "    END IF;\n"
               "    PERFORM bind_connection(who);\n"
               "    RETURN true;\n"
               "END $$;\n"
               "REVOKE ALL ON FUNCTION connection_started(), owner_session(), acting_user(), bind_connection(bigint),\n"
               "    sign_in(bigint, text), resume_session(text) FROM PUBLIC;\n")
        .arg(tokenHours);
}

// Selects one text: 64 hexadecimal characters made from 32 random bytes, or NULL. coalesce turns
// password_matches' NULL for an unknown user into a refusal. A refusal returns before
// bind_connection runs.
QString signInSql() {
    return QStringLiteral("SELECT sign_in(:p1, :p2)");
}

// Selects true when the token's hash is stored and was used within tokenHours. It selects false
// otherwise, including for a NULL or unknown token.
QString resumeSql() {
    return QStringLiteral("SELECT resume_session(:p1)");
}

} // namespace ServerSessions
