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

void write(Engine& engine, const QHash<QString, QString>& values) {
    Transaction transaction(engine);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        engine.execute(QStringLiteral("delete from nastr where name=:p1"), {{QStringLiteral("p1"), it.key()}});
        if (!it.value().isEmpty())
            engine.execute(QStringLiteral("insert into nastr (name, value) values (:p1, :p2)"),
                           {{QStringLiteral("p1"), it.key()}, {QStringLiteral("p2"), it.value()}});
    }
    transaction.commit();
}

} // namespace SettingsTable
