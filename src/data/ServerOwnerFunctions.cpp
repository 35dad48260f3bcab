#include "ServerOwnerFunctions.h"

namespace ServerOwnerFunctions {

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
        "    SELECT count(*) FROM spr WHERE pass <> '' AND pass !~ '^\\$2[abxy]\\$[0-9]{2}\\$[./A-Za-z0-9]{53}$'\n"
        "$$;\n"
        "REVOKE ALL ON FUNCTION plain_password_count() FROM PUBLIC;\n");
}

QString plainPasswordCountSql() {
    return QStringLiteral("SELECT plain_password_count()");
}

QString passwordCheckSql() {
    return QStringLiteral("SELECT CASE password_matches(:p1, :p2) WHEN true THEN 1 WHEN false THEN 0 END");
}

} // namespace ServerOwnerFunctions
