#include "ServerSearchIndexes.h"

#include "ResultTable.h"

namespace ServerSearchIndexes {

QString folded(const QString& expression) {
    // lower() under the Russian collation lowers Cyrillic whatever the database's own locale is.
    return "translate(lower((" + expression + ") COLLATE ru), 'ё', 'е')";
}

QString namesList() {
    return QStringLiteral("'uch_fio_search', 'proekt_nam_search'");
}

QString makeScript() {
    QString script = QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;\n");
    const auto index = [&](const char* name, const char* table, const char* column) {
        script += QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops);\n")
                      .arg(QString::fromUtf8(name), QString::fromUtf8(table), folded(QString::fromUtf8(column)));
    };
    index("uch_fio_search", "uch", "fio");
    index("proekt_nam_search", "proekt", "nam");
    return script;
}

bool missing(Engine& engine) {
    if (engine.dialect() != Engine::Dialect::PostgreSQL)
        return false;
    const ResultTable found = engine.select(
        "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname IN (" + namesList() + ")",
        {});
    return found.columns[0].integer(0) < 2;
}

} // namespace ServerSearchIndexes
