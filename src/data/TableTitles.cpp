#include "TableTitles.h"

#include <QHash>

namespace TableTitles {

QString of(const QString& table) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("spr"), QStringLiteral("пользователи")},
        {QStringLiteral("uch"), QStringLiteral("ученики")},
        {QStringLiteral("god"), QStringLiteral("учебные годы")},
        {QStringLiteral("disc"), QStringLiteral("базовые предметы")},
        {QStringLiteral("napr"), QStringLiteral("направления")},
        {QStringLiteral("proekt"), QStringLiteral("проекты")},
        {QStringLiteral("nastr"), QStringLiteral("настройки")},
        {QStringLiteral("journal"), QStringLiteral("журнал изменений")},
        {QStringLiteral("zapros"), QStringLiteral("ключи запросов")},
    };
    return titles.value(table, table);
}

} // namespace TableTitles
