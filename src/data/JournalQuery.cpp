#include "JournalQuery.h"

#include "DatasetFilter.h"

#include <QTime>
#include <algorithm>

namespace {

// How many entries one select reads while a search text sorts them out here.
constexpr int searchBatch = 5000;

QDateTime localMidnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

} // namespace

JournalQuery::JournalQuery(Engine& engine, JournalFilter filter, int pageSize)
    : engine_(engine), filter_(std::move(filter)), foldedSearch_(DatasetFilter::folded(filter_.search.trimmed())),
      pageSize_(std::max(1, pageSize)) {}

QString JournalQuery::storedMoment(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime JournalQuery::momentOf(const QString& stored) {
    QDateTime moment = QDateTime::fromString(stored, Qt::ISODateWithMs);
    return moment.isValid() ? moment.toUTC() : moment;
}

QList<JournalQuery::User> JournalQuery::users(Engine& engine) {
    const ResultTable table = engine.select(QStringLiteral("SELECT id, fio FROM spr ORDER BY fio COLLATE RU"), {});
    QList<User> users;
    for (int row = 0; row < table.rowCount; ++row)
        users.append({table.columns[0].value(row).toLongLong(), table.columns[1].text(row)});
    return users;
}

QList<JournalEntry> JournalQuery::nextPage() {
    QList<JournalEntry> page;
    while (page.size() < pageSize_ && !atEnd()) {
        if (pending_.isEmpty())
            // One entry beyond the page tells whether there are more.
            pending_ = read(foldedSearch_.isEmpty() ? pageSize_ - int(page.size()) + 1 : searchBatch);
        while (!pending_.isEmpty() && page.size() < pageSize_)
            page.append(pending_.takeFirst());
    }
    return page;
}

QList<JournalEntry> JournalQuery::read(int limit) {
    QStringList where;
    Params params;
    if (below_) {
        where << QStringLiteral("id < :below");
        params.insert(QStringLiteral("below"), *below_);
    }
    if (filter_.from.isValid()) {
        where << QStringLiteral("moment >= :from");
        params.insert(QStringLiteral("from"), storedMoment(localMidnight(filter_.from)));
    }
    if (filter_.to.isValid()) {
        where << QStringLiteral("moment < :to");
        params.insert(QStringLiteral("to"), storedMoment(localMidnight(filter_.to.addDays(1))));
    }
    if (filter_.userId) {
        where << QStringLiteral("user_id = :user_id");
        params.insert(QStringLiteral("user_id"), *filter_.userId);
    }
    if (!filter_.userName.isEmpty()) {
        where << QStringLiteral("user_name = :user_name");
        params.insert(QStringLiteral("user_name"), filter_.userName);
    }
    if (!filter_.action.isEmpty()) {
        where << QStringLiteral("action = :action");
        params.insert(QStringLiteral("action"), filter_.action);
    }
    if (filter_.projectId) {
        where << QStringLiteral("record_table = 'proekt' AND record_id = :project");
        params.insert(QStringLiteral("project"), *filter_.projectId);
    }
    const QString sql =
        QStringLiteral("SELECT id, moment, user_id, user_name, host, action, record_table, record_id, changes "
                       "FROM journal%1 ORDER BY id DESC LIMIT %2")
            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
            .arg(limit);
    const ResultTable table = engine_.select(sql, params);
    const std::vector<bool> found = searched(table);
    QList<JournalEntry> rows;
    const auto optionalInteger = [&](int column, int row) {
        const ColumnStore& c = table.columns[size_t(column)];
        return c.isNull(row) ? std::nullopt : std::optional<qint64>(c.value(row).toLongLong());
    };
    for (int row = 0; row < table.rowCount; ++row) {
        if (!found.empty() && !found[size_t(row)])
            continue;
        JournalEntry entry;
        entry.id = table.columns[0].value(row).toLongLong();
        entry.moment = momentOf(table.columns[1].text(row));
        entry.userId = optionalInteger(2, row);
        entry.userName = table.columns[3].text(row);
        entry.host = table.columns[4].text(row);
        entry.action = table.columns[5].text(row);
        entry.recordTable = table.columns[6].text(row);
        entry.recordId = optionalInteger(7, row);
        entry.changes = table.columns[8].text(row);
        rows.append(entry);
    }
    if (table.rowCount > 0)
        below_ = table.columns[0].value(table.rowCount - 1).toLongLong();
    readAll_ = table.rowCount < limit;
    return rows;
}

std::vector<bool> JournalQuery::searched(const ResultTable& table) const {
    if (foldedSearch_.isEmpty())
        return {};
    // The user's name, the computer and the changes; each distinct text of a column folded once.
    std::vector<bool> found(size_t(table.rowCount), false);
    for (int column : {3, 4, 8}) {
        const ColumnStore& texts = table.columns[size_t(column)];
        if (texts.kind() != ColumnStore::Kind::Text)
            continue;
        std::vector<bool> holds(size_t(texts.distinctCount()));
        for (int code = 0; code < texts.distinctCount(); ++code)
            holds[size_t(code)] = DatasetFilter::folded(texts.distinctText(code)).contains(foldedSearch_);
        for (int row = 0; row < table.rowCount; ++row)
            if (!texts.isNull(row) && holds[size_t(texts.code(row))])
                found[size_t(row)] = true;
    }
    return found;
}
