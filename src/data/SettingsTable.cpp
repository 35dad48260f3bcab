#include "SettingsTable.h"

#include "DatabaseFile.h"
#include "Transaction.h"

namespace SettingsTable {

bool exists(Engine& engine) {
    return DatabaseFile::versionOf(engine) >= 2;
}

QHash<QString, QString> readAll(Engine& engine) {
    QHash<QString, QString> values;
    if (!exists(engine))
        return values;
    const ResultTable rows = engine.select(QStringLiteral("select name, value from nastr"), {});
    for (int row = 0; row < rows.rowCount; ++row)
        values.insert(rows.columns[0].text(row), rows.columns[1].text(row));
    return values;
}

void write(Engine& engine, const QHash<QString, QString>& values, const std::optional<Recorded>& recorded) {
    Transaction transaction(engine);
    if (recorded) {
        const QHash<QString, QString> before = readAll(engine);
        QStringList names = values.keys();
        names.sort();
        QList<Journal::Change> changes;
        for (const QString& name : names) {
            const auto old = before.constFind(name);
            const QVariant oldValue = old == before.constEnd() ? QVariant() : QVariant(*old);
            const QVariant newValue = values.value(name).isEmpty() ? QVariant() : QVariant(values.value(name));
            if (oldValue != newValue)
                changes.append({name, oldValue, newValue});
        }
        Journal::append(engine, {recorded->author, recorded->action, QStringLiteral("nastr"), {}, changes});
    }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        engine.execute(QStringLiteral("delete from nastr where name=:p1"), {{QStringLiteral("p1"), it.key()}});
        if (!it.value().isEmpty())
            engine.execute(QStringLiteral("insert into nastr (name, value) values (:p1, :p2)"),
                           {{QStringLiteral("p1"), it.key()}, {QStringLiteral("p2"), it.value()}});
    }
    transaction.commit();
}

QString take(Engine& engine, const QString& name) {
    if (!exists(engine))
        return {};
    Transaction transaction(engine);
    const Params key{{QStringLiteral("p1"), name}};
    const ResultTable rows = engine.select(QStringLiteral("select value from nastr where name=:p1"), key);
    if (rows.rowCount == 0)
        return {};
    const QString value = rows.columns[0].text(0);
    // On a server a second taker's delete waits for the first's commit and then finds no row.
    const int removed = engine.execute(QStringLiteral("delete from nastr where name=:p1"), key);
    transaction.commit();
    return removed > 0 ? value : QString();
}

} // namespace SettingsTable
