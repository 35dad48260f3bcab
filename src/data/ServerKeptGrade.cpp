#include "ServerKeptGrade.h"

#include "ReportGradeSql.h"
#include "ResultTable.h"

namespace ServerKeptGrade {

const char* const column = "oc1";

namespace {

const QString table = QStringLiteral("proekt");
const QString trigger = QStringLiteral("keep_grade");
const QString withReferences = QStringLiteral(
    "id_uch IS NOT NULL AND id_t IS NOT NULL AND id_napr IS NOT NULL AND id_god IS NOT NULL AND id_pr IS NOT NULL");

// The grade of the row named `row`, the report's expression.
QString gradeOf(const QString& row) {
    return ReportGradeSql::grade("(" + ReportGradeSql::expertsPart(row, true) + "+" + ReportGradeSql::tutorPart(row) +
                                 ")");
}

} // namespace

QString namesList() {
    return QStringLiteral("'proekt_keys', 'proekt_student_keys'");
}

bool isKeptColumn(const QString& tableName, const QString& name) {
    return tableName == table && name == QLatin1String(column);
}

QString makeScript() {
    const QString kept = QString::fromLatin1(column);
    // The trigger's name sorts after the write guard's (guard_proekt), so the guard sees the grade
    // as it was and refuses a client's write of it; the grade is then made from the row's marks,
    // whoever writes.
    return QStringLiteral("ALTER TABLE proekt ADD COLUMN IF NOT EXISTS %1 TEXT;\n"
                          "CREATE OR REPLACE FUNCTION %2() RETURNS trigger\n"
                          "    LANGUAGE plpgsql SET search_path FROM CURRENT AS $$\n"
                          "BEGIN\n"
                          "    NEW.%1 := %3;\n"
                          "    RETURN NEW;\n"
                          "END $$;\n"
                          "REVOKE ALL ON FUNCTION %2() FROM PUBLIC;\n"
                          "DROP TRIGGER IF EXISTS %2 ON proekt;\n"
                          "CREATE TRIGGER %2 BEFORE INSERT OR UPDATE ON proekt FOR EACH ROW EXECUTE FUNCTION %2();\n")
               .arg(kept, trigger, gradeOf(QStringLiteral("NEW"))) +
           fillScript() +
           // The keys of the lists and the report are those of projects with every reference
           // (TDataModule3's condition), so the indexes hold those alone.
           QStringLiteral("CREATE INDEX IF NOT EXISTS proekt_keys ON proekt (id) INCLUDE (%1, id_uch, id_t, id_napr, "
                          "id_pr, id_god) WHERE %2;\n"
                          "CREATE INDEX IF NOT EXISTS proekt_student_keys ON proekt (id_uch) INCLUDE (id, %1) "
                          "WHERE %2;\n")
               .arg(kept, withReferences);
}

QString fillScript() {
    const QString grade = gradeOf(table);
    return QStringLiteral("UPDATE proekt SET %1 = %2 WHERE %1 IS DISTINCT FROM %2;\n")
        .arg(QString::fromLatin1(column), grade);
}

bool present(Engine& engine) {
    if (engine.dialect() != Engine::Dialect::PostgreSQL)
        return false;
    const ResultTable found = engine.select(
        "SELECT (SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname IN (" + namesList() +
            ")) + (SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass('proekt') AND tgname = :t AND NOT "
            "tgisinternal)",
        {{"t", trigger}});
    return found.columns[0].integer(0) == 3;
}

bool missing(Engine& engine) {
    return engine.dialect() == Engine::Dialect::PostgreSQL && !present(engine);
}

} // namespace ServerKeptGrade
