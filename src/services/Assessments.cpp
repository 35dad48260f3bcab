#include "Assessments.h"

#include "ActingUser.h"
#include "ExpertTurn.h"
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
                          return dataModule.ADOQuery10->exec(params) > 0 ? Refusal::None : Refusal::TutorMarksStored;
                      });
}

Outcome storeExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks) {
    return storeMarks(dataModule, expert, ActingUser::Duty::ExpertWork, project, marks,
                      [&](Engine& engine, const Params& bound) {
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
                              if (update->exec(bound) > 0)
                                  return Refusal::None;
                              now = projectNow(engine, project, state);
                              if (!now)
                                  return Refusal::ProjectGone;
                          }
                          return Refusal::ExpertSetsStored;
                      });
}

Outcome storeThirdExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks) {
    return storeMarks(
        dataModule, expert, ActingUser::Duty::ExpertWork, project, marks, [&](Engine& engine, const Params& bound) {
            if (!projectNow(engine, project, QStringLiteral("id")))
                return Refusal::ProjectGone;
            // The update checks that the project awaits a third expert and that this
            // expert may be him: neither of its experts nor its tutor.
            return dataModule.thirdExpertMarks->exec(bound) > 0 ? Refusal::None : Refusal::NotForThirdExpert;
        });
}

} // namespace Assessments
