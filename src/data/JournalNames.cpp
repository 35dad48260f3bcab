#include "JournalNames.h"

QString JournalNames::of(const QString& table, qint64 id) {
    const QPair<QString, qint64> key(table, id);
    const auto found = known_.constFind(key);
    if (found != known_.constEnd())
        return *found;
    const QString name = read(table, id);
    known_.insert(key, name);
    return name;
}

QString JournalNames::read(const QString& table, qint64 id) {
    static const QHash<QString, QString> selects{
        {QStringLiteral("spr"), QStringLiteral("SELECT fio FROM spr WHERE id = :id")},
        {QStringLiteral("uch"), QStringLiteral("SELECT fio FROM uch WHERE id = :id")},
        {QStringLiteral("god"), QStringLiteral("SELECT god FROM god WHERE id = :id")},
        {QStringLiteral("disc"), QStringLiteral("SELECT nam FROM disc WHERE id = :id")},
        {QStringLiteral("napr"), QStringLiteral("SELECT nam FROM napr WHERE id = :id")},
        {QStringLiteral("proekt"), QStringLiteral("SELECT uch.fio, proekt.nam FROM proekt "
                                                  "LEFT JOIN uch ON uch.id = proekt.id_uch WHERE proekt.id = :id")},
    };
    const QString sql = selects.value(table);
    if (sql.isEmpty())
        return {};
    const ResultTable result = engine_.select(sql, {{QStringLiteral("id"), id}});
    if (result.rowCount == 0)
        return {};
    if (table != QLatin1String("proekt"))
        return result.columns[0].text(0);
    // A project by its student and its topic: "Иванов Иван, «Тема»".
    const QString student = result.columns[0].text(0);
    const QString topic = result.columns[1].text(0);
    if (topic.isEmpty())
        return student;
    return (student.isEmpty() ? QString() : student + QStringLiteral(", ")) + QStringLiteral("«") + topic +
           QStringLiteral("»");
}
