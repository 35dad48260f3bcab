/*
 * Builds the SQL that keeps a folded copy of uch.fio and proekt.nam in its own column, kept by a
 * trigger and served by a trigram GIN index, and the query that tells whether a server has all of
 * them. The keptTexts entries drive every script: makeScript adds each column, a trigger function
 * and a trigger named from the entry, then fillScript's updates, then the indexes. folded(engine,
 * …) swaps a kept name for its column only when the server has them, which missing is asked once
 * per engine.
 */
#include "ServerSearchIndexes.h"

#include "ResultTable.h"

#include <QStringList>
#include <iterator>

namespace ServerSearchIndexes {

namespace {

// A text kept as a search compares it: its table, the column it is made from, and its own.
struct KeptText {
    const char* table;
    const char* source;
    const char* kept;
    const char* index;
};

// missing expects one index and one trigger for each entry, so four objects with these two
// entries.
constexpr KeptText keptTexts[] = {
    {"uch", "fio", "fio_folded", "uch_fio_folded"},
    {"proekt", "nam", "nam_folded", "proekt_nam_folded"},
};

const QString trigger = QStringLiteral("keep_folded");

QString text(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

// lower() runs first, so only the lowercase ё needs translating: "Ёлкин" becomes "ёлкин", then
// "елкин". The parentheses keep an expression that has operators whole before COLLATE.
QString folded(const QString& expression) {
    // lower() under the Russian collation lowers Cyrillic whatever the database's own locale is.
    return "translate(lower((" + expression + ") COLLATE ru), 'ё', 'е')";
}

// The answer is cached on the engine under one fact name, so the server is asked once per
// connection. Any dialect other than PostgreSQL gets false without a query. Only the exact texts
// "uch.fio" and "proekt.nam" are swapped; "fio" or "u.fio" gets the folding expression instead.
QString folded(Engine& engine, const QString& expression) {
    static const QString fact = QStringLiteral("server keeps folded texts");
    std::optional<bool> kept = engine.knownFact(fact);
    if (!kept) {
        kept = engine.dialect() == Engine::Dialect::PostgreSQL && !missing(engine);
        engine.setKnownFact(fact, *kept);
    }
    if (*kept)
        for (const KeptText& keptText : keptTexts)
            if (expression == text(keptText.table) + '.' + text(keptText.source))
                return text(keptText.table) + '.' + text(keptText.kept);
    return folded(expression);
}

// Gives "'uch_fio_search', 'proekt_nam_search', 'uch_fio_folded', 'proekt_nam_folded'". The two
// names of the earlier, dropped indexes come first.
QString namesList() {
    QStringList names{QStringLiteral("'uch_fio_search'"), QStringLiteral("'proekt_nam_search'")};
    for (const KeptText& keptText : keptTexts)
        names << "'" + text(keptText.index) + "'";
    return names.join(QStringLiteral(", "));
}

bool isKeptColumn(const QString& table, const QString& name) {
    for (const KeptText& keptText : keptTexts)
        if (table == text(keptText.table) && name == text(keptText.kept))
            return true;
    return false;
}

// Every statement can run again: IF EXISTS or IF NOT EXISTS, CREATE OR REPLACE, and
// drop-then-create for the trigger. The fill runs once the triggers exist, and each index is built
// only after its column is filled.
QString makeScript() {
    QString script = QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;\n"
                                    "DROP INDEX IF EXISTS uch_fio_search;\n"
                                    "DROP INDEX IF EXISTS proekt_nam_search;\n");
    for (const KeptText& keptText : keptTexts) {
        const QString table = text(keptText.table), kept = text(keptText.kept);
        const QString function = trigger + "_" + table;
        // The trigger's name sorts after the table's write guard (guard_…), so the guard sees the
        // kept text as it was; it is then made from the row, whoever writes.
        script +=
            QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 TEXT;\n"
                           "CREATE OR REPLACE FUNCTION %3() RETURNS trigger\n"
                           "    LANGUAGE plpgsql SET search_path FROM CURRENT AS $$\n"
                           "BEGIN\n"
                           "    NEW.%2 := %4;\n"
                           "    RETURN NEW;\n"
                           "END $$;\n"
                           "REVOKE ALL ON FUNCTION %3() FROM PUBLIC;\n"
                           "DROP TRIGGER IF EXISTS %5 ON %1;\n"
                           "CREATE TRIGGER %5 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION %3();\n")
                .arg(table, kept, function, folded("NEW." + text(keptText.source)), trigger);
    }
    script += fillScript();
    for (const KeptText& keptText : keptTexts)
        script += QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 gin_trgm_ops);\n")
                      .arg(text(keptText.index), text(keptText.table), text(keptText.kept));
    return script;
}

// IS DISTINCT FROM treats NULL as a value. A just-added NULL column beside a non-null source is
// updated, a NULL source beside a NULL kept text is skipped, and rows already right are not
// written.
QString fillScript() {
    QString script;
    for (const KeptText& keptText : keptTexts) {
        const QString made = folded(text(keptText.table) + '.' + text(keptText.source));
        script += QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS DISTINCT FROM %3;\n")
                      .arg(text(keptText.table), text(keptText.kept), made);
    }
    return script;
}

// Counts the indexes with the kept names in the current schema plus the non-internal keep_folded
// triggers on the two tables. A total under 2 × 2 = 4 means something is missing.
bool missing(Engine& engine) {
    if (engine.dialect() != Engine::Dialect::PostgreSQL)
        return false;
    QStringList indexes, tables;
    for (const KeptText& keptText : keptTexts) {
        indexes << "'" + text(keptText.index) + "'";
        tables << "'" + text(keptText.table) + "'";
    }
    const ResultTable found = engine.select(
        "SELECT (SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname IN (" +
            indexes.join(',') +
            ")) + (SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE c.relnamespace = "
            "current_schema()::regnamespace AND c.relname IN (" +
            tables.join(',') + ") AND t.tgname = :t AND NOT t.tgisinternal)",
        {{"t", trigger}});
    return found.columns[0].integer(0) < 2 * static_cast<qint64>(std::size(keptTexts));
}

} // namespace ServerSearchIndexes
