#include "Dataset.h"

#include "DbError.h"
#include "RussianOrder.h"
#include "Transaction.h"

#include <algorithm>

Dataset::Dataset(Engine& engine, const QString& name, const QString& sql, QObject* parent)
    : QObject(parent), engine_(engine), name_(name), sql_(sql) {
    setObjectName(name);
}

// Tells the listeners before and after the visible rows change, even when the change fails
// half-way, so that a model never stays inside a reset.
template <typename Change> void Dataset::resetRows(Change change) {
    struct Notice {
        Dataset* dataset;
        ~Notice() { Q_EMIT dataset->rowsReset(); }
    };
    Q_EMIT rowsAboutToReset();
    const Notice notice{this};
    change();
}

void Dataset::open() {
    // The select runs first: when it fails, nothing of the dataset has changed.
    ResultTable table = engine_.select(sql_, params_);
    resetRows([&] {
        table_ = std::move(table);
        columnByName_.clear();
        for (int c = 0; c < table_.names.size(); ++c)
            columnByName_.insert(table_.names[c], c);
        open_ = true;
        pendingRow_ = -1;
        pendingValues_.clear();
        postedValues_.clear();
        rebuildVisible();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::close() {
    post();
    resetRows([&] {
        open_ = false;
        table_ = ResultTable();
        columnByName_.clear();
        visible_.clear();
        postedValues_.clear();
        current_ = -1;
        eof_ = true;
        sortField_.clear();
        filter_ = DatasetFilter();
        filtered_ = false;
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::requery() {
    try {
        post();
    } catch (const DbError& error) {
        // The edited row is gone: the list is read again all the same, then the user is told.
        if (error.kind() != DbError::Kind::RowGone)
            throw;
        open();
        throw;
    }
    open();
}

int Dataset::columnIndex(const QString& field) const {
    return columnByName_.value(field, -1);
}

int Dataset::checkedColumn(const QString& field) const {
    const int column = columnIndex(field);
    if (column < 0)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: поле \"%2\" не найдено").arg(name_, field));
    return column;
}

void Dataset::moveToFirst() {
    current_ = visible_.empty() ? -1 : 0;
    eof_ = visible_.empty();
}

void Dataset::setCurrentRow(int row) {
    if (row < -1 || row >= recordCount())
        return;
    eof_ = visible_.empty();
    if (row == current_)
        return;
    if (pendingRow_ >= 0 && (row < 0 || fetchedRow(row) != pendingRow_))
        post(); // throws: the row stays where it is and the edit stays pending
    current_ = row;
    Q_EMIT currentRowChanged(current_);
}

void Dataset::first() {
    setCurrentRow(visible_.empty() ? -1 : 0);
    eof_ = visible_.empty();
}

void Dataset::next() {
    if (current_ + 1 < recordCount())
        setCurrentRow(current_ + 1);
    else
        eof_ = true;
}

int Dataset::findRow(const QString& field, const QVariant& value) const {
    const int column = checkedColumn(field);
    if (value.isNull())
        return -1;
    const ColumnStore& store = table_.columns[static_cast<size_t>(column)];
    const bool numeric = store.kind() == ColumnStore::Kind::Integer || store.kind() == ColumnStore::Kind::Real;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    const QString text = value.toString();
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant cellValue = cell(fetchedRow(row), column);
        if (cellValue.isNull())
            continue;
        if (numeric && isNumber ? cellValue.toDouble() == number : cellValue.toString() == text)
            return row;
    }
    return -1;
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    const int row = findRow(field, value);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

QVariant Dataset::cell(int fetched, int column) const {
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
    return table_.columns[static_cast<size_t>(column)].value(fetched);
}

QString Dataset::cellText(int fetched, int column) const {
    if (pendingRow_ == fetched || !postedValues_.isEmpty()) {
        const QVariant v = cell(fetched, column);
        return v.isNull() ? QString() : v.toString();
    }
    return table_.columns[static_cast<size_t>(column)].text(fetched);
}

QVariant Dataset::value(const QString& field) const {
    const int column = checkedColumn(field);
    if (current_ < 0)
        return {};
    return cell(fetchedRow(current_), column);
}

QString Dataset::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

bool Dataset::boolean(const QString& field) const {
    const QVariant v = value(field);
    return !v.isNull() && v.toDouble() != 0;
}

QVariant Dataset::valueAt(int row, int column) const {
    return cell(fetchedRow(row), column);
}

QString Dataset::textAt(int row, int column) const {
    return cellText(fetchedRow(row), column);
}

int Dataset::visibleIndexOf(int fetched) const {
    const auto it = std::find(visible_.begin(), visible_.end(), fetched);
    return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

void Dataset::setSort(const QString& field) {
    if (!field.isEmpty())
        checkedColumn(field);
    const int keep = current_ >= 0 ? fetchedRow(current_) : -1;
    resetRows([&] {
        sortField_ = field;
        rebuildVisible();
        current_ = keep >= 0 ? visibleIndexOf(keep) : -1;
        if (current_ < 0 && !visible_.empty())
            current_ = 0;
        eof_ = visible_.empty();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::setFilter(const DatasetFilter& filter) {
    for (const DatasetFilter::Clause& clause : filter.clauses())
        checkedColumn(clause.field);
    if (!filtered_) {
        filter_ = filter;
        return;
    }
    post();
    resetRows([&] {
        filter_ = filter;
        rebuildVisible();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::setFiltered(bool on) {
    if (on == filtered_)
        return;
    post();
    resetRows([&] {
        filtered_ = on;
        rebuildVisible();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::rebuildVisible() {
    const int rows = table_.rowCount;
    visible_.clear();
    visible_.reserve(static_cast<size_t>(rows));
    if (filtered_ && !filter_.isEmpty()) {
        struct Test {
            const ColumnStore* store;
            int column;
            const DatasetFilter::Clause* clause;
        };
        std::vector<Test> tests;
        for (const DatasetFilter::Clause& clause : filter_.clauses()) {
            const int column = checkedColumn(clause.field);
            tests.push_back({&table_.columns[static_cast<size_t>(column)], column, &clause});
        }
        const bool edited = pendingRow_ >= 0 || !postedValues_.isEmpty();
        for (int row = 0; row < rows; ++row) {
            bool pass = true;
            for (const Test& test : tests) {
                if (test.store->isNull(row) && !edited) {
                    pass = false;
                } else if (test.clause->kind == DatasetFilter::Clause::Kind::Contains) {
                    if (test.store->kind() == ColumnStore::Kind::Text && !edited)
                        pass = test.store->textView(row).contains(test.clause->text, Qt::CaseInsensitive);
                    else
                        pass = cellText(row, test.column).contains(test.clause->text, Qt::CaseInsensitive);
                } else {
                    const QVariant v = cell(row, test.column);
                    pass = !v.isNull() && v.toDouble() == test.clause->number;
                }
                if (!pass)
                    break;
            }
            if (pass)
                visible_.push_back(row);
        }
    } else {
        for (int row = 0; row < rows; ++row)
            visible_.push_back(row);
    }

    if (sortField_.isEmpty())
        return;
    const int column = columnIndex(sortField_);
    if (column < 0)
        return;
    const ColumnStore& store = table_.columns[static_cast<size_t>(column)];
    const bool edited = pendingRow_ >= 0 || !postedValues_.isEmpty();
    if (store.kind() == ColumnStore::Kind::Text || edited) {
        // Compare folded keys made once, rather than folding on every comparison; names equal
        // under folding keep a fixed order by their exact text.
        std::vector<QByteArray> keys(static_cast<size_t>(rows));
        std::vector<QString> texts(static_cast<size_t>(rows));
        std::vector<char> nulls(static_cast<size_t>(rows), 0);
        for (int row : visible_) {
            const QVariant v = edited ? cell(row, column) : QVariant();
            if (edited ? v.isNull() : store.isNull(row)) {
                nulls[static_cast<size_t>(row)] = 1;
            } else {
                QString& text = texts[static_cast<size_t>(row)];
                text = edited ? v.toString() : store.textView(row).toString();
                keys[static_cast<size_t>(row)] = RussianOrder::key(text);
            }
        }
        const bool numeric = store.kind() != ColumnStore::Kind::Text;
        std::stable_sort(visible_.begin(), visible_.end(), [&](int a, int b) {
            const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
            if (nulls[ua] || nulls[ub])
                return nulls[ua] > nulls[ub];
            if (numeric)
                return texts[ua].toDouble() < texts[ub].toDouble();
            const int byKey = keys[ua].compare(keys[ub]);
            return byKey != 0 ? byKey < 0 : RussianOrder::compare(texts[ua], texts[ub]) < 0;
        });
    } else {
        std::stable_sort(visible_.begin(), visible_.end(), [&store](int a, int b) {
            const bool na = store.isNull(a), nb = store.isNull(b);
            if (na || nb)
                return na > nb;
            return store.number(a) < store.number(b);
        });
    }
}

void Dataset::setUpdateTable(const QString& table, const QString& keyField, ConstraintMeanings meanings) {
    updateTable_ = table;
    keyField_ = keyField;
    updateMeanings_ = std::move(meanings);
}

void Dataset::setFieldValue(const QString& field, const QVariant& value) {
    const int column = checkedColumn(field);
    if (current_ < 0 || updateTable_.isEmpty())
        return;
    const int fetched = fetchedRow(current_);
    if (pendingRow_ >= 0 && pendingRow_ != fetched)
        post();
    pendingRow_ = fetched;
    pendingValues_.insert(column, value);
    Q_EMIT rowValuesChanged(current_);
}

QVariant Dataset::pendingEditKey() const {
    if (pendingRow_ < 0)
        return {};
    return table_.columns[static_cast<size_t>(checkedColumn(keyField_))].value(pendingRow_);
}

void Dataset::post() {
    if (pendingRow_ < 0)
        return;
    const QVariant key = pendingEditKey();
    QStringList assignments;
    Params params;
    QHash<QString, QVariant> changes;
    for (auto it = pendingValues_.constBegin(); it != pendingValues_.constEnd(); ++it) {
        const QString& column = table_.names[it.key()];
        assignments << QStringLiteral("%1=:%1").arg(column);
        params.insert(column, it.value());
        changes.insert(column, it.value());
    }
    params.insert(QStringLiteral("key__"), key);
    std::sort(assignments.begin(), assignments.end());
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:key__")
                            .arg(updateTable_, assignments.join(QLatin1String(", ")), keyField_);
    int changed = 0;
    {
        // The check and the write are one transaction, so that a rule over several rows (another
        // client's write in between) cannot be broken.
        Transaction transaction(engine_);
        if (editCheck_) {
            const QString problem = editCheck_(key, changes);
            if (!problem.isEmpty())
                throw DbError(DbError::Kind::InputRefused, problem);
        }
        try {
            changed = engine_.execute(sql, params);
        } catch (const DbError& error) {
            updateMeanings_.rethrow(error);
        }
        transaction.commit();
    }
    if (changed == 0) {
        // Another client deleted the row: the edit has nowhere to go, and the user must know.
        cancelEdit();
        throw DbError(
            DbError::Kind::RowGone,
            QStringLiteral("%1: no row of %2 with %3=%4").arg(name_, updateTable_, keyField_, key.toString()));
    }
    const int fetched = pendingRow_;
    auto& posted = postedValues_[fetched];
    for (auto it = pendingValues_.constBegin(); it != pendingValues_.constEnd(); ++it)
        posted.insert(it.key(), it.value());
    pendingRow_ = -1;
    pendingValues_.clear();
    const int row = visibleIndexOf(fetched);
    if (row >= 0)
        Q_EMIT rowValuesChanged(row);
}

void Dataset::revertField(const QString& field) {
    const int column = checkedColumn(field);
    if (pendingRow_ < 0 || !pendingValues_.remove(column))
        return;
    const int fetched = pendingRow_;
    if (pendingValues_.isEmpty())
        pendingRow_ = -1;
    const int row = visibleIndexOf(fetched);
    if (row >= 0)
        Q_EMIT rowValuesChanged(row);
}

void Dataset::cancelEdit() {
    if (pendingRow_ < 0)
        return;
    const int fetched = pendingRow_;
    pendingRow_ = -1;
    pendingValues_.clear();
    const int row = visibleIndexOf(fetched);
    if (row >= 0)
        Q_EMIT rowValuesChanged(row);
}
