#include "JournalActions.h"

namespace JournalActions {

const QList<Action>& all() {
    static const QList<Action> actions{
        {QStringLiteral("registration"), QStringLiteral("Регистрация проекта")},
        {QStringLiteral("tutor"), QStringLiteral("Оценка руководителя")},
        {QStringLiteral("expert"), QStringLiteral("Оценка эксперта")},
        {QStringLiteral("third"), QStringLiteral("Оценка третьего эксперта")},
        {QStringLiteral("user.add"), QStringLiteral("Пользователь добавлен")},
        {QStringLiteral("user.change"), QStringLiteral("Пользователь изменён")},
        {QStringLiteral("user.delete"), QStringLiteral("Пользователь удалён")},
        {QStringLiteral("student.add"), QStringLiteral("Ученик добавлен")},
        {QStringLiteral("student.delete"), QStringLiteral("Ученик удалён")},
        {QStringLiteral("student.import"), QStringLiteral("Ученики загружены из списка")},
        {QStringLiteral("reference.change"), QStringLiteral("Справочник изменён")},
        {QStringLiteral("settings"), QStringLiteral("Настройки изменены")},
        {QStringLiteral("rules"), QStringLiteral("Правило расхождения оценок изменено")},
        {QStringLiteral("restore"), QStringLiteral("База восстановлена из копии")},
        {QStringLiteral("upgrade"), QStringLiteral("Схема базы обновлена")},
        {QStringLiteral("copy"), QStringLiteral("База перенесена")},
    };
    return actions;
}

QString titleOf(const QString& code) {
    for (const Action& action : all())
        if (action.code == code)
            return action.title;
    return code;
}

} // namespace JournalActions
