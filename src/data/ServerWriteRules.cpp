/*
 * Builds the row guards of spr, uch, nastr and proekt, a check that spr keeps an administrator, a
 * journal_append that records the signed-in user, and a pass that pins owner functions' search
 * paths. Each guard is a SECURITY DEFINER BEFORE trigger built from guardStart, its own test and
 * guardEnd. Owner sessions pass. Other sessions need a binding from acting_user and are judged on
 * the four role flags of their spr row. Every refusal raises SQLSTATE 42501 with a sentence for
 * the user.
 */
#include "ServerWriteRules.h"

#include "Criteria.h"
#include "DivergenceRule.h"

#include <QStringList>

namespace ServerWriteRules {

namespace {

// A SQL array of column names.
QString columnArray(const QStringList& columns) {
    // Puts names between quotes: {"oc_e1", "id_e1"} gives ARRAY['oc_e1','id_e1']. The names go in
    // as they are.
    return QStringLiteral("ARRAY['%1']").arg(columns.join(QStringLiteral("','")));
}

// The start of every guard: the owner passes; anyone else must be signed in (`me`, with his
// roles in `r`), and is refused with the sentence the user reads in the program's message.
QString guardStart(const QString& name) {
    // The owner's early return gives back OLD on DELETE and NEW otherwise, because a BEFORE row
    // trigger that returns NULL silently skips the row. The text stops inside BEGIN; the caller
    // adds its test, and guardEnd closes the body.
    return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger\n"
                          "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
                          "DECLARE\n"
                          "    me bigint;\n"
                          "    r record;\n"
                          "    changed text[];\n"
                          "BEGIN\n"
                          "    IF owner_session() THEN\n"
                          "        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n"
                          "    END IF;\n"
                          "    me := acting_user();\n"
                          "    IF me IS NULL THEN\n"
                          "        RAISE EXCEPTION 'На этом подключении не выполнен вход в программу' USING ERRCODE = "
                          "'42501';\n"
                          "    END IF;\n"
                          "    SELECT pr_t, pr_e, pr_d, pr_a INTO r FROM spr WHERE id = me;\n")
        .arg(name);
}

// The sentence becomes a single-quoted SQL literal, so it must hold no quote mark.
QString refuse(const QString& sentence) {
    return QStringLiteral("RAISE EXCEPTION '%1' USING ERRCODE = '42501';").arg(sentence);
}

// The trigger takes the function's name and fires before each row is inserted, updated or deleted.
QString guardEnd(const QString& name, const QString& table) {
    return QStringLiteral("END $$;\n"
                          "REVOKE ALL ON FUNCTION %1() FROM PUBLIC;\n"
                          "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION "
                          "%1();\n")
        .arg(name, table);
}

// Only a user whose pr_a is 1 writes spr. keep_administrator runs once per UPDATE or DELETE
// statement, after its rows are written. If no row has pr_a = 1 it raises, which undoes the
// statement. Inserts are not checked, since they cannot remove an existing row.
QString usersGuard() {
    return guardStart(QStringLiteral("guard_spr")) + QStringLiteral("    IF r.pr_a <> 1 THEN\n        ") +
           refuse(QStringLiteral("Пользователей изменяет только администратор")) +
           QStringLiteral("\n    END IF;\n"
                          "    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n") +
           guardEnd(QStringLiteral("guard_spr"), QStringLiteral("spr")) +
           // Checked once the statement's rows are written, whoever wrote them but the owner.
           QStringLiteral("CREATE FUNCTION keep_administrator() RETURNS trigger\n"
                          "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
                          "BEGIN\n"
                          "    IF NOT owner_session() AND NOT EXISTS (SELECT 1 FROM spr WHERE pr_a = 1) THEN\n"
                          "        ") +
           refuse(QStringLiteral("Нельзя оставить базу данных без администратора")) +
           QStringLiteral("\n    END IF;\n"
                          "    RETURN NULL;\n"
                          "END $$;\n"
                          "REVOKE ALL ON FUNCTION keep_administrator() FROM PUBLIC;\n"
                          "CREATE TRIGGER keep_administrator AFTER UPDATE OR DELETE ON spr FOR EACH STATEMENT EXECUTE "
                          "FUNCTION keep_administrator();\n");
}

// A user with any of pr_t, pr_d or pr_a equal to 1 writes uch.
QString studentsGuard() {
    return guardStart(QStringLiteral("guard_uch")) +
           QStringLiteral("    IF r.pr_t <> 1 AND r.pr_d <> 1 AND r.pr_a <> 1 THEN\n        ") +
           refuse(QStringLiteral("Учеников изменяют только тьютор, руководитель или администратор")) +
           QStringLiteral("\n    END IF;\n"
                          "    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n") +
           guardEnd(QStringLiteral("guard_uch"), QStringLiteral("uch"));
}

// No role is checked: any signed-in user may insert, update or delete the row named
// 'backup.failure', and no other. An update must keep that name on both sides. Renaming it to
// anything else fails the NEW test; renaming another row to it fails the OLD test.
QString settingsGuard() {
    return guardStart(QStringLiteral("guard_nastr")) +
           QStringLiteral("    IF (TG_OP <> 'INSERT' AND OLD.name <> 'backup.failure')\n"
                          "       OR (TG_OP <> 'DELETE' AND NEW.name <> 'backup.failure') THEN\n        ") +
           refuse(QStringLiteral("Настройки изменяет только администратор базы данных")) +
           QStringLiteral("\n    END IF;\n"
                          "    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n") +
           guardEnd(QStringLiteral("guard_nastr"), QStringLiteral("nastr"));
}

// One assessment: its flag set by `who`, its columns the only ones changed.
struct AssessmentStep {
    QString flag;        // the set's flag, 0 before, 1 after
    QString condition;   // what must hold of the signed-in user and the project before
    QString refusal;     // the sentence when it does not
    QStringList columns; // the columns the step may change, its flag among them
};

// The columns a project not yet assessed keeps empty, as "NEW.col, NEW.col, …": every set's
// marks and assessor.
QString unassessedColumns() {
    // Orders the names as the tutor's columns, then id_e1 and set 1's columns, and so on through
    // set 3. Each gets a NEW. prefix so num_nonnulls can test them in the insert check.
    QStringList columns = Criteria::tutorColumns();
    for (int set = 1; set <= 3; ++set)
        columns << QStringLiteral("id_e%1").arg(set) << Criteria::expertColumns(set);
    for (QString& column : columns)
        column.prepend(QLatin1String("NEW."));
    return columns.join(QStringLiteral(", "));
}

QString projectsGuard() {
    // The oc_e3 test looks the project up again in proekt. In a BEFORE trigger the table still
    // holds the old row, so divergence is judged on the marks already stored, not on those being
    // written.
    const QString divergent = DivergenceRule::sqlCondition(sinceVersion);
    const QList<AssessmentStep> steps{
        {QStringLiteral("oc_t"), QStringLiteral("r.pr_t = 1 AND OLD.id_t = me"),
         QStringLiteral("Оценки тьютора ставит только тьютор этого проекта"),
         QStringList{QStringLiteral("oc_t")} + Criteria::tutorColumns()},
        {QStringLiteral("oc_e1"), QStringLiteral("r.pr_e = 1 AND OLD.oc_t = 1 AND NEW.id_e1 = me"),
         QStringLiteral("Оценки первого эксперта ставит эксперт от своего имени после оценок тьютора"),
         QStringList{QStringLiteral("oc_e1"), QStringLiteral("id_e1")} + Criteria::expertColumns(1)},
        {QStringLiteral("oc_e2"), QStringLiteral("r.pr_e = 1 AND OLD.oc_e1 = 1 AND NEW.id_e2 = me AND OLD.id_e1 <> me"),
         QStringLiteral("Оценки второго эксперта ставит от своего имени другой эксперт, не первый"),
         QStringList{QStringLiteral("oc_e2"), QStringLiteral("id_e2")} + Criteria::expertColumns(2)},
        {QStringLiteral("oc_e3"),
         QStringLiteral("r.pr_e = 1 AND NEW.id_e3 = me AND me <> ALL (ARRAY[OLD.id_e1, OLD.id_e2, OLD.id_t]) AND "
                        "EXISTS (SELECT 1 FROM proekt WHERE proekt.id = OLD.id AND %1)")
             .arg(divergent),
         QStringLiteral("Оценки третьего эксперта ставит от своего имени эксперт, не оценивавший проект, и только "
                        "при расхождении экспертов"),
         Criteria::thirdExpertColumns()},
    };
    // Deletes are refused outright. An insert must come from a tutor who names himself as id_t,
    // with all four flags 0 and every mark and assessor NULL. For an update, changed lists each
    // column whose value differs between OLD and NEW. The keep_folded trigger runs after this one,
    // so a recomputed kept text is not in that list unless the client wrote it.
    QString body = guardStart(QStringLiteral("guard_proekt")) +
                   QStringLiteral("    IF TG_OP = 'DELETE' THEN\n        ") +
                   refuse(QStringLiteral("Проект удаляет только администратор базы данных")) +
                   QStringLiteral("\n    END IF;\n"
                                  "    IF TG_OP = 'INSERT' THEN\n"
                                  "        IF r.pr_t <> 1 OR NEW.id_t IS DISTINCT FROM me THEN\n            ") +
                   refuse(QStringLiteral("Проект регистрирует тьютор, и только от своего имени")) +
                   QStringLiteral("\n        END IF;\n"
                                  "        IF NEW.oc_t <> 0 OR NEW.oc_e1 <> 0 OR NEW.oc_e2 <> 0 OR NEW.oc_e3 <> 0\n"
                                  "           OR num_nonnulls(%1) > 0 THEN\n            ")
                       .arg(unassessedColumns()) +
                   refuse(QStringLiteral("Проект регистрируется без оценок")) +
                   QStringLiteral("\n        END IF;\n"
                                  "        RETURN NEW;\n"
                                  "    END IF;\n"
                                  "    changed := ARRAY(SELECT n.key FROM jsonb_each(to_jsonb(NEW)) n\n"
                                  "        JOIN jsonb_each(to_jsonb(OLD)) o USING (key) WHERE n.value IS DISTINCT FROM "
                                  "o.value);\n");
    // The steps become one IF…ELSIF chain, so only the first step whose flag goes from 0 to 1 is
    // checked. Its condition runs through coalesce, so a NULL result (say, OLD.id_t still NULL)
    // refuses. changed must then lie within the step's columns. When no flag goes up, any change
    // is refused, so a flag cannot be reset to 0 and stored marks cannot be edited.
    QString keyword = QStringLiteral("IF");
    for (const AssessmentStep& step : steps) {
        body += QStringLiteral("    %1 OLD.%2 = 0 AND NEW.%2 = 1 THEN\n"
                               "        IF NOT coalesce(%3, false) THEN\n            ")
                    .arg(keyword, step.flag, step.condition) +
                refuse(step.refusal) +
                QStringLiteral("\n        END IF;\n"
                               "        IF NOT changed <@ %1 THEN\n            ")
                    .arg(columnArray(step.columns)) +
                refuse(QStringLiteral("Вместе с оценками изменены другие данные проекта")) +
                QStringLiteral("\n        END IF;\n");
        keyword = QStringLiteral("ELSIF");
    }
    body += QStringLiteral("    ELSIF cardinality(changed) > 0 THEN\n        ") +
            refuse(QStringLiteral("Проект изменяется только записью оценок, каждая один раз")) +
            QStringLiteral("\n    END IF;\n"
                           "    RETURN NEW;\n");
    return body + guardEnd(QStringLiteral("guard_proekt"), QStringLiteral("proekt"));
}

// The journal's entry of a signed-in user names him as the database holds him, whatever the
// client says; the owner's entries name whom the admin tool says. The function the program calls
// keeps its name and checks the author, then has the entry written by the one that writes it.
QString journalAppendAsSignedIn() {
    // The seven-argument journal_append is renamed journal_write and kept from PUBLIC. A new
    // journal_append with the same signature takes its place, so the statement the program calls
    // is unchanged. For anyone but the owner, p_user_id and p_user_name are replaced by the bound
    // user's id and fio. The rename needs journal_write not to exist yet.
    const QString arguments = QStringLiteral("bigint, text, text, text, text, bigint, text");
    return QStringLiteral(
               "ALTER FUNCTION journal_append(%1) RENAME TO journal_write;\n"
               "REVOKE ALL ON FUNCTION journal_write(%1) FROM PUBLIC;\n"
               "CREATE FUNCTION journal_append(p_user_id bigint, p_user_name text, p_host text, p_action text,\n"
               "    p_record_table text, p_record_id bigint, p_changes text) RETURNS bigint\n"
               "    LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$\n"
               "DECLARE\n"
               "    me bigint;\n"
               "BEGIN\n"
               "    IF NOT owner_session() THEN\n"
               "        me := acting_user();\n"
               "        IF me IS NULL THEN\n"
               "            %2\n"
               "        END IF;\n"
               "        p_user_id := me;\n"
               "        SELECT fio INTO p_user_name FROM spr WHERE id = me;\n"
               "    END IF;\n"
               "    RETURN journal_write(p_user_id, p_user_name, p_host, p_action, p_record_table, p_record_id, "
               "p_changes);\n"
               "END $$;\n"
               "REVOKE ALL ON FUNCTION journal_append(%1) FROM PUBLIC;\n")
        .arg(arguments, refuse(QStringLiteral("На этом подключении не выполнен вход в программу")));
}

} // namespace

// The guards call owner_session and acting_user, and the journal step renames an existing
// journal_append, so those functions must exist first. fixedSearchPathScript comes last so the
// functions made here are pinned too.
QString makeScript() {
    return usersGuard() + studentsGuard() + settingsGuard() + projectsGuard() + journalAppendAsSignedIn() +
           fixedSearchPathScript();
}

// For each SECURITY DEFINER function of the current schema that has a search_path setting, appends
// pg_temp. substr(c, 13) drops the 12 characters of "search_path=", so "search_path=public"
// becomes "SET search_path = public, pg_temp". Listing pg_temp last makes the session's temporary
// schema searched after the others rather than first. Functions with no setting, or whose path
// already names pg_temp, are left alone, so a rerun changes nothing.
QString fixedSearchPathScript() {
    return QStringLiteral(
        "DO $$\n"
        "DECLARE\n"
        "    f record;\n"
        "BEGIN\n"
        "    FOR f IN SELECT p.oid::regprocedure AS signature,\n"
        "                    (SELECT substr(c, 13) FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%') AS path\n"
        "             FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace AND p.prosecdef LOOP\n"
        "        IF f.path IS NOT NULL AND f.path NOT LIKE '%pg\\_temp%' THEN\n"
        "            EXECUTE format('ALTER FUNCTION %s SET search_path = %s, pg_temp', f.signature, f.path);\n"
        "        END IF;\n"
        "    END LOOP;\n"
        "END $$;\n");
}

} // namespace ServerWriteRules
