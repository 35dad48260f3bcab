#include "RequestKeys.h"

#include "Transaction.h"

#include <QDateTime>
#include <QUuid>

namespace RequestKeys {

namespace {

QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

QString make() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<Stored> find(Engine& engine, const QString& key) {
    const ResultTable row =
        engine.select(QStringLiteral("SELECT id_zap, kol FROM zapros WHERE kl=:kl"), {{QStringLiteral("kl"), key}});
    if (row.rowCount == 0)
        return std::nullopt;
    return Stored{row.columns[0].value(0), static_cast<int>(row.columns[1].integer(0))};
}

void keep(Engine& engine, const QString& key, const Stored& made) {
    engine.execute(QStringLiteral("INSERT INTO zapros (kl, moment, id_zap, kol) VALUES (:kl, :moment, :id_zap, :kol)"),
                   {{QStringLiteral("kl"), key},
                    {QStringLiteral("moment"), now()},
                    {QStringLiteral("id_zap"), made.record},
                    {QStringLiteral("kol"), made.rows}});
}

std::optional<Stored> settle(Engine& engine, const QString& key) {
    Transaction transaction(engine); // never committed
    const int added = engine.execute(
        QStringLiteral("INSERT INTO zapros (kl, moment, kol) VALUES (:kl, :moment, 0) ON CONFLICT DO NOTHING"),
        {{QStringLiteral("kl"), key}, {QStringLiteral("moment"), now()}});
    if (added > 0)
        return std::nullopt;
    return find(engine, key);
}

} // namespace RequestKeys
