#include "JournalNames.h"

#include "JournalChangeText.h"

#include <QSet>
#include <QStringList>

namespace {

// Each table's name of a row (a project: its student's name and its topic), by the row's key.
QString selectOf(const QString& table) {
    static const QHash<QString, QString> selects{
        {QStringLiteral("spr"), QStringLiteral("SELECT id, fio FROM spr")},
        {QStringLiteral("uch"), QStringLiteral("SELECT id, fio FROM uch")},
        {QStringLiteral("god"), QStringLiteral("SELECT id, god FROM god")},
        {QStringLiteral("disc"), QStringLiteral("SELECT id, nam FROM disc")},
        {QStringLiteral("napr"), QStringLiteral("SELECT id, nam FROM napr")},
        {QStringLiteral("proekt"),
         QStringLiteral("SELECT proekt.id, uch.fio, proekt.nam FROM proekt LEFT JOIN uch ON uch.id = proekt.id_uch")},
    };
    return selects.value(table);
}

} // namespace

QString JournalNames::of(const QString& table, qint64 id) {
    const QPair<QString, qint64> key(table, id);
    const auto found = known_.constFind(key);
    if (found != known_.constEnd())
        return *found;
    const QString name = read(table, {id}).value(id);
    known_.insert(key, name);
    return name;
}

void JournalNames::prefetch(const QList<JournalEntry>& entries) {
    // The entries rendered once with a lookup that only notes what it is asked for.
    QHash<QString, QSet<qint64>> wanted;
    const JournalChangeText::NameOf note = [&](const QString& table, qint64 id) {
        if (!known_.contains({table, id}))
            wanted[table].insert(id);
        return QString();
    };
    for (const JournalEntry& entry : entries)
        JournalChangeText::rowTexts(entry, note);
    for (auto table = wanted.cbegin(); table != wanted.cend(); ++table) {
        const QList<qint64> ids(table.value().cbegin(), table.value().cend());
        const QHash<qint64, QString> names = read(table.key(), ids);
        for (qint64 id : ids)
            known_.insert({table.key(), id}, names.value(id));
    }
}

QHash<qint64, QString> JournalNames::read(const QString& table, const QList<qint64>& ids) {
    const QString select = selectOf(table);
    QHash<qint64, QString> names;
    if (select.isEmpty() || ids.isEmpty())
        return names;
    // The keys are numbers the journal holds, written into the select as such.
    QStringList keys;
    for (qint64 id : ids)
        keys << QString::number(id);
    const QString key = table == QLatin1String("proekt") ? QStringLiteral("proekt.id") : QStringLiteral("id");
    const ResultTable result =
        engine_.select(select + QStringLiteral(" WHERE %1 IN (%2)").arg(key, keys.join(QLatin1Char(','))), {});
    for (int row = 0; row < result.rowCount; ++row) {
        const qint64 id = result.columns[0].value(row).toLongLong();
        if (table != QLatin1String("proekt")) {
            names.insert(id, result.columns[1].text(row));
            continue;
        }
        // A project by its student and its topic: "Иванов Иван, «Тема»".
        const QString student = result.columns[1].text(row);
        const QString topic = result.columns[2].text(row);
        names.insert(id, topic.isEmpty() ? student
                                         : (student.isEmpty() ? QString() : student + QStringLiteral(", ")) +
                                               QStringLiteral("«") + topic + QStringLiteral("»"));
    }
    return names;
}
