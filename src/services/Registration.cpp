/*
 * Registers a tutor's new project. The topic is checked by the input rules first. Then the insert
 * and its journal entry run in one transaction through ActingUser::perform under the TutorWork
 * duty. A OnceOnly guard ties the write to the request's key, so a repeated press stores the
 * project at most once, and a lost commit is answered from the database.
 */
#include "Registration.h"

#include "ActingUser.h"
#include "data/Clock.h"
#include "data/InputRules.h"
#include "data/Journal.h"
#include "data/RequestKeys.h"
#include "data/TDataModule3.h"

namespace Registration {

QString topicProblem(const QString& topic) {
    return InputRules::problem(topic, QStringLiteral("Тема проекта"), InputRules::TextKind::Topic);
}

Outcome registerProject(TDataModule3& dataModule, qint64 tutor, const NewProject& project) {
    // This check runs before any transaction opens, so a refused topic never touches the database.
    if (const QString problem = topicProblem(project.topic); !problem.isEmpty())
        return {Refusal::InputProblem, problem};
    Engine& engine = dataModule.engine();
    // Keys take part only when the schema has the keys' table (version at least
    // RequestKeys::sinceVersion); otherwise OnceOnly leaves this an ordinary write. The four
    // sentences follow the order of Sentences: stored before, stored despite loss, not stored,
    // unknown.
    OnceOnly once(
        engine, project.requestKey, dataModule.schemaVersion() >= RequestKeys::sinceVersion,
        {QStringLiteral("Этот проект уже был сохранён при прошлом нажатии «Зарегистрировать»; второй раз он не "
                        "записан."),
         QStringLiteral("Связь с сервером прервалась при сохранении, но проект сохранён."),
         QStringLiteral("Связь с сервером прервалась при сохранении, и проект не сохранён. Нажмите "
                        "«Зарегистрировать» ещё раз."),
         QStringLiteral("Связь с сервером прервалась при сохранении, и узнать, сохранён ли проект, не удалось. "
                        "Нажмите «Зарегистрировать» ещё раз, когда связь восстановится: проект не будет записан "
                        "дважды.")});
    const auto write = [&] {
        Outcome outcome;
        // The date is read once, so the row's date and the journal's date are the same value even
        // if the write runs across midnight.
        const QDate today = Clock::today();
        outcome.rows = dataModule.ADOQuery7->exec({{QStringLiteral("p1"), project.topic},
                                                   {QStringLiteral("p2"), project.student},
                                                   {QStringLiteral("p3"), today},
                                                   {QStringLiteral("p4"), tutor},
                                                   {QStringLiteral("p5"), project.year},
                                                   {QStringLiteral("p6"), project.subject},
                                                   {QStringLiteral("p7"), project.direction}});
        // The key is read right after the insert on the same engine, so it is the key of the
        // project just added. It becomes both the outcome's key and the journal entry's.
        outcome.key = engine.lastInsertId();
        // Each field has an empty old value, as befits a row that did not exist before.
        Journal::append(engine, {Journal::userOf(engine, tutor),
                                 QStringLiteral("registration"),
                                 QStringLiteral("proekt"),
                                 outcome.key,
                                 {{QStringLiteral("nam"), {}, project.topic},
                                  {QStringLiteral("id_uch"), {}, project.student},
                                  {QStringLiteral("dat"), {}, today.toString(Qt::ISODate)},
                                  {QStringLiteral("id_t"), {}, tutor},
                                  {QStringLiteral("id_god"), {}, project.year},
                                  {QStringLiteral("id_pr"), {}, project.subject},
                                  {QStringLiteral("id_napr"), {}, project.direction}}});
        return outcome;
    };
    // Passing &once lets OnceOnly's duplicate and lost-commit handling wrap the write.
    return ActingUser::perform(engine, tutor, ActingUser::Duty::TutorWork, write, &once);
}

} // namespace Registration
