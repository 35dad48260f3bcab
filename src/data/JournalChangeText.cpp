#include "JournalChangeText.h"

#include "Criteria.h"
#include "JournalActions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace JournalChangeText {

namespace {

enum class Kind {
    Text,
    Flag,      // 0 or 1: «нет», «да»
    Reference, // the id of a row of `table`
    Password,  // never stored: the new value says that it changed
};

struct Field {
    QString title;
    Kind kind = Kind::Text;
    QString table; // of a reference
};

Field text(const char* title) {
    return {QString::fromUtf8(title), Kind::Text, {}};
}
Field flag(const char* title) {
    return {QString::fromUtf8(title), Kind::Flag, {}};
}
Field reference(const char* title, const char* table) {
    return {QString::fromUtf8(title), Kind::Reference, QString::fromLatin1(table)};
}

// Every stored field a journal entry may name, by its column; the marks are added from the criteria.
const QHash<QString, Field>& fields() {
    static const QHash<QString, Field> table = [] {
        QHash<QString, Field> f{
            {QStringLiteral("fio"), text("ФИО")},
            {QStringLiteral("pass"), {QStringLiteral("Пароль"), Kind::Password, {}}},
            {QStringLiteral("dolg"), text("Должность")},
            {QStringLiteral("pr_t"), flag("Роль «тьютор»")},
            {QStringLiteral("pr_e"), flag("Роль «эксперт»")},
            {QStringLiteral("pr_d"), flag("Роль «руководитель»")},
            {QStringLiteral("pr_a"), flag("Роль «администратор»")},
            {QStringLiteral("god_r"), text("Год рождения")},
            {QStringLiteral("god"), text("Учебный год")},
            {QStringLiteral("nam"), text("Наименование")},
            {QStringLiteral("dat"), text("Дата")},
            {QStringLiteral("id_uch"), reference("Ученик", "uch")},
            {QStringLiteral("id_t"), reference("Тьютор", "spr")},
            {QStringLiteral("id_god"), reference("Учебный год", "god")},
            {QStringLiteral("id_pr"), reference("Базовый предмет", "disc")},
            {QStringLiteral("id_napr"), reference("Направление", "napr")},
            {QStringLiteral("oc_t"), flag("Оценка руководителя выставлена")},
            {QStringLiteral("oc_e1"), flag("Оценка первого эксперта выставлена")},
            {QStringLiteral("oc_e2"), flag("Оценка второго эксперта выставлена")},
            {QStringLiteral("oc_e3"), flag("Оценка третьего эксперта выставлена")},
            {QStringLiteral("id_e1"), reference("Первый эксперт", "spr")},
            {QStringLiteral("id_e2"), reference("Второй эксперт", "spr")},
            {QStringLiteral("id_e3"), reference("Третий эксперт", "spr")},
            {QStringLiteral("divergence.sum"), text("Расхождение по сумме баллов")},
            {QStringLiteral("divergence.criteria"), text("Расхождение по числу критериев")},
        };
        const auto marks = [&f](const QString& assessor, const QStringList& columns, const QList<Criterion>& criteria) {
            for (int i = 0; i < columns.size() && i < criteria.size(); ++i)
                f.insert(
                    columns[i],
                    {assessor + QStringLiteral(", «") + criteria[i].shortTitle + QStringLiteral("»"), Kind::Text, {}});
        };
        marks(QStringLiteral("Руководитель"), Criteria::tutorColumns(), Criteria::flatten(Criteria::tutor()));
        const QList<Criterion> expert = Criteria::flatten(Criteria::expert());
        marks(QStringLiteral("Эксперт 1"), Criteria::expertColumns(1), expert);
        marks(QStringLiteral("Эксперт 2"), Criteria::expertColumns(2), expert);
        marks(QStringLiteral("Эксперт 3"), Criteria::expertColumns(3), expert);
        return f;
    }();
    return table;
}

const QString noValue = QStringLiteral("—");

QString valueText(const Field& field, const QJsonValue& value, const NameOf& nameOf) {
    if (value.isNull() || value.isUndefined())
        return noValue;
    const QString stored = value.isString() ? value.toString() : value.toVariant().toString();
    switch (field.kind) {
    case Kind::Flag:
        if (stored == QLatin1String("1"))
            return QStringLiteral("да");
        if (stored == QLatin1String("0"))
            return QStringLiteral("нет");
        return stored;
    case Kind::Reference: {
        bool number = false;
        const qint64 id = stored.toLongLong(&number);
        const QString name = number && nameOf ? nameOf(field.table, id) : QString();
        return name.isEmpty() ? QStringLiteral("№") + stored : name;
    }
    case Kind::Text:
    case Kind::Password:
        break;
    }
    return stored;
}

QString changeText(const QJsonObject& change, const NameOf& nameOf) {
    const QString name = change.value(QLatin1String("field")).toString();
    const Field field = fields().value(name, Field{name, Kind::Text, {}});
    const QJsonValue before = change.value(QLatin1String("old"));
    const QJsonValue after = change.value(QLatin1String("new"));
    if (field.kind == Kind::Password)
        return after.isString() ? after.toString() : QStringLiteral("пароль изменён");
    if (before.isNull() || before.isUndefined())
        return field.title + QStringLiteral(": ") + valueText(field, after, nameOf);
    return field.title + QStringLiteral(": ") + valueText(field, before, nameOf) + QStringLiteral(" → ") +
           valueText(field, after, nameOf);
}

} // namespace

QString fieldTitle(const QString& field) {
    return fields().value(field, Field{field, Kind::Text, {}}).title;
}

QString changes(const QString& json, const NameOf& nameOf) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return json;
    const QJsonArray array = document.array();
    QStringList parts;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue change = array.at(i);
        parts << (change.isObject() ? changeText(change.toObject(), nameOf) : change.toVariant().toString());
    }
    return parts.join(QStringLiteral("; "));
}

QString record(const QString& table, std::optional<qint64> id, const NameOf& nameOf) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("proekt"), QStringLiteral("Проект")},
        {QStringLiteral("spr"), QStringLiteral("Пользователь")},
        {QStringLiteral("uch"), QStringLiteral("Ученик")},
        {QStringLiteral("god"), QStringLiteral("Учебный год")},
        {QStringLiteral("disc"), QStringLiteral("Базовый предмет")},
        {QStringLiteral("napr"), QStringLiteral("Направление")},
        {QStringLiteral("nastr"), QStringLiteral("Настройки")},
    };
    if (table.isEmpty())
        return QStringLiteral("Вся база");
    const QString title = titles.value(table, table);
    if (!id)
        return table == QLatin1String("uch") ? QStringLiteral("Ученики") : title;
    const QString name = nameOf ? nameOf(table, *id) : QString();
    return title + QStringLiteral(": ") + (name.isEmpty() ? QStringLiteral("№%1").arg(*id) : name);
}

const QStringList& columnTitles() {
    static const QStringList titles{QStringLiteral("Когда"),     QStringLiteral("Пользователь"),
                                    QStringLiteral("Компьютер"), QStringLiteral("Действие"),
                                    QStringLiteral("Запись"),    QStringLiteral("Изменения")};
    return titles;
}

QStringList rowTexts(const JournalEntry& entry, const NameOf& nameOf) {
    return {entry.moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            entry.userName,
            entry.host,
            JournalActions::titleOf(entry.action),
            record(entry.recordTable, entry.recordId, nameOf),
            changes(entry.changes, nameOf)};
}

} // namespace JournalChangeText
