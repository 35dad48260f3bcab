/*
 * Turns a write's Outcome into the sentence shown to the user. Each refusal about roles or project
 * state gets fixed text, and input problems and lost commits get the outcome's own detail. A done
 * write gets nothing.
 */
#include "Refusal.h"

QString sentence(const Outcome& outcome) {
    // A role may have been taken away in another copy of the program since the sign-in: the
    // sentences say so, since the menu the user came by still shows.
    switch (outcome.refusal) {
    // A done write yields empty text, even when detail holds the sentence for an Arrival of Before
    // or DespiteLostConnection.
    case Refusal::None:
        return {};
    // This refusal also ends the session (Outcome::endsSession), so the sentence sends the user
    // back to sign in under another name.
    case Refusal::UserDeleted:
        return QStringLiteral("Вашей учётной записи больше нет в справочнике пользователей: её удалили в другой копии "
                              "программы. Ничего не сохранено. Войдите в программу под другим именем.");
    case Refusal::NotTutor:
        return QStringLiteral("Регистрировать и оценивать свои проекты может только тьютор (роль «тьютор» могли снять "
                              "в другой копии программы). Ничего не сохранено.");
    case Refusal::NotExpert:
        return QStringLiteral("Давать экспертную оценку может только эксперт (роль «эксперт» могли снять в другой "
                              "копии программы). Ничего не сохранено.");
    case Refusal::NotStudentsKeeper:
        return QStringLiteral("Изменять справочник учеников могут только тьютор, руководитель и администратор (роль "
                              "могли снять в другой копии программы). Ничего не сохранено.");
    case Refusal::NotStudentsImporter:
        return QStringLiteral("Загружать учеников из файла могут только руководитель и администратор (роль могли "
                              "снять в другой копии программы). Ни один ученик не добавлен.");
    // These three carry sentences made by their callers (the input rule, or OnceOnly's Sentences),
    // so detail is returned as it stands.
    case Refusal::InputProblem:
    case Refusal::LostUnstored:
    case Refusal::OutcomeUnknown:
        return outcome.detail;
    // Students::validity returns this refusal with no detail, so one fixed text covers both a
    // blank name and a missing or implausible year.
    case Refusal::StudentIncomplete:
        return QStringLiteral("Данные не добавлены. Не введены ФИО или год рождения. Проверьте!!!");
    case Refusal::ProjectGone:
        return QStringLiteral("Этого проекта больше нет в базе данных (его удалили в другой копии программы). Ваша "
                              "оценка не сохранена.");
    case Refusal::NotOwnProject:
        return QStringLiteral("Это проект другого тьютора: оценку тьютора даёт он. Ваша оценка не сохранена.");
    case Refusal::TutorMarksStored:
        return QStringLiteral("Этот проект уже оценён тьютором (возможно, в другом окне программы). Ваша оценка не "
                              "сохранена.");
    case Refusal::NoTutorMarks:
        return QStringLiteral("Этот проект ещё не оценён тьютором: экспертная оценка даётся после неё. Ваша оценка "
                              "не сохранена.");
    case Refusal::AlreadyFirstExpert:
        return QStringLiteral("Вы уже оценили этот проект. Вторую экспертную оценку даёт другой эксперт.");
    case Refusal::ExpertSetsStored:
        return QStringLiteral("Этот проект тем временем оценили два других эксперта. Ваша оценка не сохранена.");
    case Refusal::NotForThirdExpert:
        return QStringLiteral("Этот проект тем временем оценил другой третий эксперт. Ваша оценка не сохранена.");
    }
    // Every Refusal enumerator has a case above, so this is reached only for a value outside the
    // enumeration, e.g. one cast from an integer. The switch has no default label, so a new
    // enumerator left out of it draws a compiler warning.
    return {};
}
