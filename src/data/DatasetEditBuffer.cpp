#include "DatasetEditBuffer.h"

#include "DbError.h"
#include "Transaction.h"

#include <QStringList>
#include <algorithm>

void DatasetEditBuffer::setUpdateTable(const QString& table, const QString& keyField, ConstraintMeanings meanings) {
    updateTable_ = table;
    keyField_ = keyField;
    updateMeanings_ = std::move(meanings);
}

QVariant DatasetEditBuffer::pendingKey() const {
    if (pendingRow_ < 0)
        return {};
    return snapshot_.table().columns[static_cast<size_t>(snapshot_.checkedColumn(keyField_))].value(pendingRow_);
}

void DatasetEditBuffer::set(int fetched, int column, const QVariant& value) {
    Q_ASSERT(pendingRow_ < 0 || pendingRow_ == fetched);
    pendingRow_ = fetched;
    pendingValues_.insert(column, value);
}

void DatasetEditBuffer::post() {
    if (pendingRow_ < 0)
        return;
    const QVariant key = pendingKey();
    QStringList assignments;
    Params params;
    QHash<QString, QVariant> changes;
    for (auto it = pendingValues_.constBegin(); it != pendingValues_.constEnd(); ++it) {
        const QString& column = snapshot_.table().names[it.key()];
        assignments << QStringLiteral("%1=:%1").arg(column);
        params.insert(column, it.value());
        changes.insert(column, it.value());
    }
    params.insert(QStringLiteral("key__"), key);
    std::sort(assignments.begin(), assignments.end());
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:key__")
                            .arg(updateTable_, assignments.join(QLatin1String(", ")), keyField_);
    int changed = 0;
    QString refusal;
    {
        // The check and the write are one transaction, so that a rule over several rows (another
        // client's write in between) cannot be broken.
        Transaction transaction(engine_);
        if (editCheck_)
            refusal = editCheck_(key, changes);
        if (refusal.isEmpty()) {
            const std::function<void()> record = editRecord_ ? editRecord_(key, changes) : std::function<void()>();
            try {
                changed = engine_.execute(sql, params);
            } catch (const DbError& error) {
                updateMeanings_.rethrow(error);
            }
            if (changed > 0 && record)
                record();
            transaction.commit();
        }
    }
    if (!refusal.isEmpty()) {
        // A refused edit is dropped: the row shows the stored values again, and the refusal is
        // told once rather than at every later write.
        cancel();
        throw DbError(DbError::Kind::InputRefused, refusal);
    }
    if (changed == 0) {
        // Another client deleted the row: the edit has nowhere to go, and the user must know.
        cancel();
        throw DbError(
            DbError::Kind::RowGone,
            QStringLiteral("%1: no row of %2 with %3=%4").arg(name_, updateTable_, keyField_, key.toString()));
    }
    auto& posted = postedValues_[pendingRow_];
    for (auto it = pendingValues_.constBegin(); it != pendingValues_.constEnd(); ++it)
        posted.insert(it.key(), it.value());
    pendingRow_ = -1;
    pendingValues_.clear();
}

int DatasetEditBuffer::cancel() {
    const int fetched = pendingRow_;
    pendingRow_ = -1;
    pendingValues_.clear();
    return fetched;
}

int DatasetEditBuffer::revert(int column) {
    if (pendingRow_ < 0 || !pendingValues_.remove(column))
        return -1;
    const int fetched = pendingRow_;
    if (pendingValues_.isEmpty())
        pendingRow_ = -1;
    return fetched;
}

void DatasetEditBuffer::clear() {
    pendingRow_ = -1;
    pendingValues_.clear();
    postedValues_.clear();
}

QVariant DatasetEditBuffer::value(int fetched, int column) const {
    if (pendingRow_ == fetched) {
        const auto it = pendingValues_.constFind(column);
        if (it != pendingValues_.constEnd())
            return *it;
    }
    if (!postedValues_.isEmpty()) {
        const auto row = postedValues_.constFind(fetched);
        if (row != postedValues_.constEnd()) {
            const auto it = row->constFind(column);
            if (it != row->constEnd())
                return *it;
        }
    }
    return snapshot_.table().columns[static_cast<size_t>(column)].value(fetched);
}

QString DatasetEditBuffer::text(int fetched, int column) const {
    if (pendingRow_ == fetched || !postedValues_.isEmpty()) {
        const QVariant v = value(fetched, column);
        return v.isNull() ? QString() : v.toString();
    }
    return snapshot_.table().columns[static_cast<size_t>(column)].text(fetched);
}
