/*
 * Installs, clears and extends the snapshot's table, and maps field names to column places with a
 * map rebuilt at each install.
 */
#include "DatasetSnapshot.h"

#include "DbError.h"

void DatasetSnapshot::install(ResultTable table, const ChangeMark& mark) {
    table_ = std::make_shared<ResultTable>(std::move(table));
    columnByName_.clear();
    for (int c = 0; c < table_->names.size(); ++c)
        columnByName_.insert(table_->names[c], c);
    mark_ = mark;
    // New rows answer the parameters as they are now.
    paramsChanged_ = false;
    open_ = true;
}

void DatasetSnapshot::clear() {
    open_ = false;
    // A fresh empty table rather than a null pointer, so table() and rowCount() stay valid after
    // clear.
    table_ = std::make_shared<ResultTable>();
    mark_ = ChangeMark();
    columnByName_.clear();
}

int DatasetSnapshot::checkedColumn(const QString& field) const {
    const int column = columnIndex(field);
    if (column < 0)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: поле \"%2\" не найдено").arg(name_, field));
    return column;
}

void DatasetSnapshot::append(const ResultTable& rows, const ChangeMark& now) {
    Q_ASSERT(hasColumnsOf(rows));
    // Whoever shares the rows keeps them as they were: the snapshot goes on with a copy.
    if (table_.use_count() > 1)
        table_ = std::make_shared<ResultTable>(*table_);
    table_->appendRows(rows);
    mark_ = now;
}
