#include "Assessments.h"

#include "ActingUser.h"
#include "ExpertTurn.h"
#include "data/Criteria.h"
#include "data/Journal.h"
#include "data/TDataModule3.h"

#include <functional>
#include <optional>

namespace Assessments {

namespace {

// The project's columns as the database holds them now, as whole numbers (a null one as 0);
// none when the project is gone.
std::optional<QList<qint64>> projectNow(Engine& engine, const QVariant& project, const QString& columns) {
    if (project.isNull())
        return std::nullopt;
    const ResultTable row = engine.select(QStringLiteral("SELECT %1 FROM proekt WHERE id=:pp").arg(columns),
                                          {{QStringLiteral("pp"), project}});
    if (row.rowCount == 0)
        return std::nullopt;
    QList<qint64> values;
    for (const ColumnStore& column : row.columns)
        values << static_cast<qint64>(column.number(0));
    return values;
}

// What the journal records of a stored set: the flag set, the assessor's id where the set keeps one,
// and each mark, in the table's column order (each was empty before: a set is stored once).
QList<Journal::Change> setChanges(const QString& flag, const QString& assessorColumn, qint64 assessor,
                                  const QList<Criterion>& criteria, const QStringList& columns, const Params& marks) {
    QHash<QString, Journal::Change> byColumn;
    byColumn.insert(flag, {flag, 0, 1});
    if (!assessorColumn.isEmpty())
        byColumn.insert(assessorColumn, {assessorColumn, {}, assessor});
    for (qsizetype k = 0; k < criteria.size() && k < columns.size(); ++k)
        byColumn.insert(columns[k], {columns[k], {}, marks.value(criteria[k].param)});
    QList<Journal::Change> changes;
    for (const QString& column : Criteria::proektColumns())
        if (const auto it = byColumn.constFind(column); it != byColumn.constEnd())
            changes << *it;
    return changes;
}

void record(Engine& engine, qint64 user, const QString& action, const QVariant& project,
            const QList<Journal::Change>& changes) {
    Journal::append(engine,
                    {Journal::userOf(engine, user), action, QStringLiteral("proekt"), project.toLongLong(), changes});
}

// The sequence every set of marks is stored by: the user's right to the duty read in a transaction
// of its own, then `decide` reads the project and runs the update with the marks, `pp` (the
// project) and `p11` (the user) bound, and returns its refusal.
Outcome storeMarks(TDataModule3& dataModule, qint64 user, ActingUser::Duty duty, const QVariant& project,
                   const Params& marks, const std::function<Refusal(Engine& engine, const Params& bound)>& decide) {
    Params bound = marks;
    bound.insert(QStringLiteral("pp"), project);
    bound.insert(QStringLiteral("p11"), user);
    Engine& engine = dataModule.engine();
    return ActingUser::perform(engine, user, duty, [&] {
        Outcome outcome;
        outcome.refusal = decide(engine, bound);
        outcome.rows = outcome.done() ? 1 : 0;
        return outcome;
    });
}

} // namespace

Outcome storeTutorMarks(TDataModule3& dataModule, qint64 tutor, const QVariant& project, const Params& marks) {
    return storeMarks(dataModule, tutor, ActingUser::Duty::TutorWork, project, marks,
                      [&](Engine& engine, const Params& bound) {
                          const auto now = projectNow(engine, project, QStringLiteral("id_t, oc_t"));
                          if (!now)
                              return Refusal::ProjectGone;
                          if (now->at(0) != tutor)
                              return Refusal::NotOwnProject;
                          if (now->at(1) != 0)
                              return Refusal::TutorMarksStored;
                          // The update itself touches a project without the tutor's marks only: on a
                          // server another copy may store them between the read above and this write.
                          Params params = bound;
                          params.remove(QStringLiteral("p11"));
                          if (dataModule.ADOQuery10->exec(params) == 0)
                              return Refusal::TutorMarksStored;
                          record(engine, tutor, QStringLiteral("tutor"), project,
                                 setChanges(QStringLiteral("oc_t"), {}, tutor, Criteria::flatten(Criteria::tutor()),
                                            Criteria::tutorColumns(), marks));
                          return Refusal::None;
                      });
}

Outcome storeExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks) {
    return storeMarks(
        dataModule, expert, ActingUser::Duty::ExpertWork, project, marks, [&](Engine& engine, const Params& bound) {
            const QString state = QStringLiteral("oc_t, oc_e1, oc_e2, id_e1");
            auto now = projectNow(engine, project, state);
            if (!now)
                return Refusal::ProjectGone;
            if (now->at(0) == 0)
                return Refusal::NoTutorMarks;
            // Both updates check the flags again in the database: on a server another expert may
            // store a set between the read above and the write. A first set taken meanwhile leaves
            // the second to this expert, unless he is the one who stored the first.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const bool firstStored = now->at(1) != 0, secondStored = now->at(2) != 0;
                if (firstStored && secondStored)
                    return Refusal::ExpertSetsStored;
                if (!ExpertTurn::awaits(firstStored, now->at(3), expert))
                    return Refusal::AlreadyFirstExpert;
                Statement* update = firstStored ? dataModule.ADOQuery13 : dataModule.ADOQuery12;
                if (update->exec(bound) > 0) {
                    const int set = firstStored ? 2 : 1;
                    record(engine, expert, QStringLiteral("expert"), project,
                           setChanges(QStringLiteral("oc_e%1").arg(set), QStringLiteral("id_e%1").arg(set), expert,
                                      Criteria::flatten(Criteria::expert()), Criteria::expertColumns(set), marks));
                    return Refusal::None;
                }
                now = projectNow(engine, project, state);
                if (!now)
                    return Refusal::ProjectGone;
            }
            return Refusal::ExpertSetsStored;
        });
}

Outcome storeThirdExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks) {
    return storeMarks(dataModule, expert, ActingUser::Duty::ExpertWork, project, marks,
                      [&](Engine& engine, const Params& bound) {
                          if (!projectNow(engine, project, QStringLiteral("id")))
                              return Refusal::ProjectGone;
                          // The update checks that the project awaits a third expert and that this
                          // expert may be him: neither of its experts nor its tutor.
                          if (dataModule.thirdExpertMarks->exec(bound) == 0)
                              return Refusal::NotForThirdExpert;
                          record(engine, expert, QStringLiteral("third"), project,
                                 setChanges(QStringLiteral("oc_e3"), QStringLiteral("id_e3"), expert,
                                            Criteria::flatten(Criteria::expert()), Criteria::expertColumns(3), marks));
                          return Refusal::None;
                      });
}

} // namespace Assessments
