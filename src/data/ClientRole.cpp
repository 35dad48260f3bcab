#include "ClientRole.h"

#include "DatabaseFile.h"
#include "ServerOwnerFunctions.h"
#include "ServerSessions.h"
#include "UsersTable.h"

#include <QStringList>

namespace ClientRole {

QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString grantScript(const QString& role, int version) {
    const QString who = quotedName(role);
    // The role's name enters the block as a literal, doubled quotes and all.
    QString literal = role;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    QString script =
        QStringLiteral("DO $$ BEGIN\n"
                       "    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), '%1');\n"
                       "    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), '%1');\n"
                       "    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM %I', current_schema(), "
                       "'%1');\n"
                       "    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM %I', current_schema(), "
                       "'%1');\n"
                       "END $$;\n")
            .arg(literal);
    // The years, subjects and directions are the admin tool's to keep; the users and the journal
    // have rights of their own below.
    static const QStringList notWritten{"spr", "journal", "god", "disc", "napr", "zapros"};
    QStringList written;
    for (const QString& table : DatabaseFile::tablesOf(version))
        if (!notWritten.contains(table))
            written << table;
    script += QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2;\n").arg(written.join(", "), who);
    script += QStringLiteral("GRANT SELECT ON god, disc, napr TO %1;\n").arg(who);
    // A request's key is written once with its rows and never changed or taken back: a key gone
    // would let a repeated press store the same rows twice.
    if (DatabaseFile::tablesOf(version).contains(QLatin1String("zapros")))
        script += QStringLiteral("GRANT SELECT, INSERT ON zapros TO %1;\n").arg(who);
    script += QStringLiteral("GRANT SELECT (%1), INSERT, UPDATE, DELETE ON spr TO %2;\n")
                  .arg(UsersTable::visibleColumns, who);
    script += QStringLiteral("GRANT SELECT ON schema_version TO %1;\n").arg(who);
    if (version < ServerOwnerFunctions::sinceVersion)
        return script;
    script += QStringLiteral("GRANT SELECT ON change_counter, journal TO %1;\n").arg(who);
    for (const QString& function : ServerOwnerFunctions::clientFunctions)
        script += QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2;\n").arg(function, who);
    if (version >= ServerSessions::sinceVersion)
        for (const QString& function : ServerSessions::clientFunctions)
            script += QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2;\n").arg(function, who);
    return script;
}

QStringList grantedRoles(Engine& engine) {
    const ResultTable roles = engine.select(
        QStringLiteral("SELECT r.rolname FROM pg_roles r WHERE NOT r.rolsuper AND has_table_privilege(r.oid, "
                       "'uch', 'INSERT') AND r.oid <> (SELECT relowner FROM pg_class WHERE oid = 'uch'::regclass) "
                       "ORDER BY r.rolname"),
        {});
    QStringList names;
    for (int row = 0; row < roles.rowCount; ++row)
        names << roles.columns[0].text(row);
    return names;
}

} // namespace ClientRole
