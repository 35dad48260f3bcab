#include "SchemaCatalog.h"

#include "DatabaseFile.h"
#include "ServerKeptGrade.h"
#include "ServerSearchIndexes.h"
#include "SqlCipherEngine.h"
#include "StoredRules.h"

#include <QRegularExpression>

#include <functional>

namespace SchemaCatalog {

namespace {

QString cell(const ResultTable& table, int row, const char* column) {
    return table.columns[static_cast<size_t>(table.columnIndex(QString::fromLatin1(column)))].text(row);
}

QString columnLine(const QString& table, const QString& name, const QString& type, bool key, bool generated,
                   bool notNull, const QString& defaultValue) {
    QString line = QStringLiteral("column %1.%2 %3").arg(table, name, type.toLower());
    if (key)
        line += generated ? QStringLiteral(" key generated") : QStringLiteral(" key");
    else if (notNull)
        line += QStringLiteral(" not null");
    if (!defaultValue.isEmpty() && !generated)
        line += QStringLiteral(" default ") + defaultValue;
    return line;
}

// The columns of an engine's list of references that hold where each starts and ends.
struct ReferenceColumns {
    const char* from;
    const char* toTable;
    const char* toColumn;
};

// A line for each reference of `table`, "reference proekt.id_uch -> uch.id", sorted.
QStringList referenceLines(const QString& table, const ResultTable& references, const ReferenceColumns& columns) {
    QStringList lines;
    for (int r = 0; r < references.rowCount; ++r)
        lines << QStringLiteral("reference %1.%2 -> %3.%4")
                     .arg(table, cell(references, r, columns.from), cell(references, r, columns.toTable),
                          cell(references, r, columns.toColumn));
    lines.sort();
    return lines;
}

// The names of the rules the database keeps (StoredRules), as SQL text: 'a', 'b', …
QString ruleNames() {
    QStringList names;
    for (const StoredRules::Rule& rule : StoredRules::all())
        names << QLatin1Char('\'') + rule.name + QLatin1Char('\'');
    return names.join(QLatin1String(", "));
}

// A line for each rule that `isKept` finds, in the order of the rules' table on both engines.
QStringList ruleLines(const std::function<bool(const StoredRules::Rule&)>& isKept) {
    QStringList lines;
    for (const StoredRules::Rule& rule : StoredRules::all())
        if (isKept(rule))
            lines << QStringLiteral("rule %1.%2").arg(rule.table, rule.name);
    return lines;
}

QStringList describeFile(Engine& engine) {
    QStringList lines;
    const ResultTable tables = engine.select(
        "SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {});
    static const QRegularExpression checkClause(QStringLiteral("\\bCHECK\\s*\\("),
                                                QRegularExpression::CaseInsensitiveOption);
    for (int t = 0; t < tables.rowCount; ++t) {
        const QString table = cell(tables, t, "name");
        const QString sql = cell(tables, t, "sql");
        const ResultTable columns = engine.select(QStringLiteral("PRAGMA table_info(%1)").arg(table), {});
        for (int c = 0; c < columns.rowCount; ++c) {
            const bool key = cell(columns, c, "pk") != QLatin1String("0");
            lines << columnLine(table, cell(columns, c, "name"), cell(columns, c, "type"), key,
                                key && sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive),
                                cell(columns, c, "notnull") == QLatin1String("1"), cell(columns, c, "dflt_value"));
        }
        const ResultTable references = engine.select(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table), {});
        lines << referenceLines(table, references, {"from", "table", "to"});
        lines << QStringLiteral("checks %1 %2").arg(table).arg(sql.count(checkClause));
    }
    const ResultTable indexes = engine.select(
        "SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name", {});
    for (int i = 0; i < indexes.rowCount; ++i) {
        const ResultTable info =
            engine.select(QStringLiteral("PRAGMA index_info(%1)").arg(cell(indexes, i, "name")), {});
        QStringList columns;
        for (int c = 0; c < info.rowCount; ++c)
            columns << cell(info, c, "name");
        lines << QStringLiteral("index %1 on %2(%3)")
                     .arg(cell(indexes, i, "name"), cell(indexes, i, "tbl_name"), columns.join(QLatin1Char(',')));
    }
    // A rule is kept when both its triggers, before an insert and before an update, are there.
    const ResultTable triggers =
        engine.select("SELECT name, tbl_name FROM sqlite_master WHERE type='trigger' ORDER BY name", {});
    QStringList triggerNames;
    for (int t = 0; t < triggers.rowCount; ++t)
        triggerNames << cell(triggers, t, "tbl_name") + QLatin1Char('.') + cell(triggers, t, "name");
    lines << ruleLines([&](const StoredRules::Rule& rule) {
        return triggerNames.contains(rule.table + QLatin1Char('.') + rule.name + QLatin1String("_insert")) &&
               triggerNames.contains(rule.table + QLatin1Char('.') + rule.name + QLatin1String("_update"));
    });
    return lines;
}

// The tables a server has beyond the file's (its own bookkeeping: the schema version, the change
// counter, the sign-in sessions) are not compared, nor the grade and the folded texts it keeps in the rows.
QStringList describeServer(Engine& engine) {
    QStringList lines;
    QStringList rules;
    const ResultTable tables =
        engine.select("SELECT c.relname AS name FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                      "AND c.relkind = 'r' AND c.relname NOT IN ('schema_version', 'change_counter', 'client_session', "
                      "'session_token') ORDER BY "
                      "c.relname COLLATE \"C\"",
                      {});
    for (int t = 0; t < tables.rowCount; ++t) {
        const QString table = cell(tables, t, "name");
        const Params of{{"t", table}};
        const ResultTable columns = engine.select(
            "SELECT a.attname AS name, format_type(a.atttypid, a.atttypmod) AS type, a.attnotnull AS notnull, "
            "pg_get_expr(d.adbin, d.adrelid) AS dflt, a.attidentity <> '' AS generated, "
            "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = a.attrelid AND k.contype = 'p' "
            "AND a.attnum = ANY (k.conkey)) AS pk "
            "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
            "WHERE a.attrelid = (:t)::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
            of);
        for (int c = 0; c < columns.rowCount; ++c)
            if (!ServerKeptGrade::isKeptColumn(table, cell(columns, c, "name")) &&
                !ServerSearchIndexes::isKeptColumn(table, cell(columns, c, "name")))
                lines << columnLine(table, cell(columns, c, "name"), cell(columns, c, "type"),
                                    cell(columns, c, "pk") == "1", cell(columns, c, "generated") == "1",
                                    cell(columns, c, "notnull") == "1", cell(columns, c, "dflt"));
        const ResultTable references = engine.select(
            "SELECT a.attname AS from_column, r.relname AS to_table, ra.attname AS to_column "
            "FROM pg_constraint k JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1] "
            "JOIN pg_class r ON r.oid = k.confrelid "
            "JOIN pg_attribute ra ON ra.attrelid = k.confrelid AND ra.attnum = k.confkey[1] "
            "WHERE k.conrelid = (:t)::regclass AND k.contype = 'f' ORDER BY k.oid",
            of);
        lines << referenceLines(table, references, {"from_column", "to_table", "to_column"});
        const ResultTable checks = engine.select("SELECT count(*) AS n FROM pg_constraint WHERE conrelid = "
                                                 "(:t)::regclass AND contype = 'c' AND conname NOT IN (" +
                                                     ruleNames() + ")",
                                                 of);
        lines << QStringLiteral("checks %1 %2").arg(table, cell(checks, 0, "n"));
        const ResultTable kept =
            engine.select("SELECT conname AS name FROM pg_constraint WHERE conrelid = (:t)::regclass "
                          "AND contype = 'c' AND conname IN (" +
                              ruleNames() + ")",
                          of);
        for (int r = 0; r < kept.rowCount; ++r)
            rules << table + QLatin1Char('.') + cell(kept, r, "name");
    }
    const ResultTable indexes = engine.select(
        "SELECT i.relname AS name, t.relname AS tbl_name, "
        "(SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM unnest(x.indkey) WITH ORDINALITY AS k(attnum, n) "
        "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum) AS columns "
        "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
        "WHERE t.relnamespace = current_schema()::regnamespace AND NOT x.indisprimary "
        "AND i.relname NOT IN (" +
            ServerSearchIndexes::namesList() + ", " + ServerKeptGrade::namesList() +
            ") "
            "ORDER BY i.relname COLLATE \"C\"",
        {});
    for (int i = 0; i < indexes.rowCount; ++i)
        lines << QStringLiteral("index %1 on %2(%3)")
                     .arg(cell(indexes, i, "name"), cell(indexes, i, "tbl_name"), cell(indexes, i, "columns"));
    lines << ruleLines(
        [&](const StoredRules::Rule& rule) { return rules.contains(rule.table + QLatin1Char('.') + rule.name); });
    return lines;
}

} // namespace

QStringList describe(Engine& engine) {
    return engine.dialect() == Engine::Dialect::PostgreSQL ? describeServer(engine) : describeFile(engine);
}

QStringList expected() {
    auto memory = SqlCipherEngine::open(QStringLiteral(":memory:"), DatabaseFile::password,
                                        SqlCipherEngine::OpenMode::CreateFile);
    memory->executeScript(DatabaseFile::schemaSql());
    return describe(*memory);
}

} // namespace SchemaCatalog
