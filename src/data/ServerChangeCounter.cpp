#include "ServerChangeCounter.h"

#include "DatabaseFile.h"

namespace ServerChangeCounter {

namespace {

// The changes this session has made, kept in a setting of the session: a setting made in a
// transaction that is rolled back is undone with it, as the counter's changes are.
QString ownChanges() {
    return QStringLiteral("CAST(coalesce(nullif(current_setting('ocenki.own_changes', true), ''), '0') AS bigint)");
}

} // namespace

QString makeScript() {
    QString script = QStringLiteral("CREATE TABLE change_counter (n bigint NOT NULL);\n"
                                    "INSERT INTO change_counter VALUES (0);\n"
                                    "CREATE FUNCTION count_change() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER\n"
                                    "    SET search_path FROM CURRENT AS $$\n"
                                    "BEGIN\n"
                                    "    UPDATE change_counter SET n = n + 1;\n"
                                    "    PERFORM set_config('ocenki.own_changes', CAST(%1 + 1 AS text), false);\n"
                                    "    RETURN NULL;\n"
                                    "END $$;\n")
                         .arg(ownChanges());
    for (const QString& table : DatabaseFile::tablesOf(sinceVersion - 1))
        script += QStringLiteral("CREATE TRIGGER %1_counts_changes BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION count_change();\n")
                      .arg(table);
    return script;
}

QString countSql() {
    return QStringLiteral("SELECT CAST(coalesce(max(n), 0) - %1 AS text) FROM change_counter").arg(ownChanges());
}

QString presenceSql() {
    return QStringLiteral("SELECT CASE WHEN to_regclass('change_counter') IS NULL THEN 'f' ELSE 't' END");
}

} // namespace ServerChangeCounter
