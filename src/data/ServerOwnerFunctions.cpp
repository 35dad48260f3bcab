/*
 * Builds the script that makes three owner functions, each SECURITY DEFINER and each revoked from
 * PUBLIC right after it is made, and the statements the program runs to call them. The call
 * statements pass every value as a :p1… parameter, never in the statement's text. makeScript's
 * only substitution is Journal::appendLockKey for %1.
 */
#include "ServerOwnerFunctions.h"

#include "Journal.h"

namespace ServerOwnerFunctions {

// password_matches uses crypt() when the stored value starts like a bcrypt hash ("$2", any one
// character, "$"), and otherwise compares the text itself. plain_password_count counts non-empty
// values not of the full 60-character shape, for example "$2b$12$" followed by 53 characters. An
// empty password is never counted.
QString makeScript() {
    // A password kept as typed by a database not yet upgraded is compared as it stands.
    return QStringLiteral(
               "CREATE FUNCTION password_matches(user_id bigint, typed text) RETURNS boolean\n"
               "    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "    SELECT CASE WHEN pass LIKE '$2_$%' THEN pass = crypt(typed, pass) ELSE pass = typed END\n"
               "    FROM spr WHERE id = user_id\n"
               "$$;\n"
               "REVOKE ALL ON FUNCTION password_matches(bigint, text) FROM PUBLIC;\n"
               "CREATE FUNCTION plain_password_count() RETURNS bigint\n"
               "    LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "    SELECT count(*) FROM spr WHERE pass <> '' AND pass !~ "
               "'^\\$2[abxy]\\$[0-9]{2}\\$[./A-Za-z0-9]{53}$'\n"
               "$$;\n"
               "REVOKE ALL ON FUNCTION plain_password_count() FROM PUBLIC;\n"
               // The journal's entry: after the entry before it (appenders wait for one another on the
               // advisory lock), its moment the server's own, its hash as the program computes it (Journal).
               "CREATE FUNCTION journal_append(p_user_id bigint, p_user_name text, p_host text, p_action text,\n"
               "                               p_record_table text, p_record_id bigint, p_changes text) RETURNS "
               "bigint\n"
               "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "DECLARE\n"
               "    last_hash text;\n"
               "    new_id bigint;\n"
               "    new_moment text := to_char(clock_timestamp() AT TIME ZONE 'UTC', "
               "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"');\n"
               "BEGIN\n"
               "    PERFORM pg_advisory_xact_lock(%1);\n"
               "    SELECT id + 1, hash INTO new_id, last_hash FROM journal ORDER BY id DESC LIMIT 1;\n"
               "    new_id := coalesce(new_id, 1);\n"
               "    INSERT INTO journal (id, moment, user_id, user_name, host, action, record_table, record_id, "
               "changes, "
               "hash)\n"
               "    VALUES (new_id, new_moment, p_user_id, p_user_name, p_host, p_action, p_record_table, "
               "p_record_id,\n"
               "            p_changes, encode(digest(coalesce(last_hash, '') || E'\\n' || new_id || E'\\n' || "
               "new_moment\n"
               "            || E'\\n' || coalesce(p_user_id::text, '') || E'\\n' || p_user_name || E'\\n' || p_host\n"
               "            || E'\\n' || p_action || E'\\n' || coalesce(p_record_table, '') || E'\\n'\n"
               "            || coalesce(p_record_id::text, '') || E'\\n' || p_changes || E'\\n', 'sha256'), 'hex'));\n"
               "    RETURN new_id;\n"
               "END $$;\n"
               "REVOKE ALL ON FUNCTION journal_append(bigint, text, text, text, text, bigint, text) FROM PUBLIC;\n")
        .arg(Journal::appendLockKey);
}

// The function gives the entry the id one past the highest, or 1 on an empty journal. It hashes
// the previous entry's hash together with the new fields, one per line. Its advisory lock lasts
// until the caller's transaction ends, so a second appender waits for that before it reads the
// last row.
QString journalAppendSql() {
    return QStringLiteral("SELECT journal_append(:p1, :p2, :p3, :p4, :p5, :p6, :p7)");
}

QString plainPasswordCountSql() {
    return QStringLiteral("SELECT plain_password_count()");
}

// CASE maps true to 1 and false to 0. With no such user, password_matches yields NULL: no WHEN
// matches and there is no ELSE, so the row holds NULL.
QString passwordCheckSql() {
    return QStringLiteral("SELECT CASE password_matches(:p1, :p2) WHEN true THEN 1 WHEN false THEN 0 END");
}

} // namespace ServerOwnerFunctions
