#include "Dataset.h"

#include "DbError.h"

Dataset::Dataset(Engine& engine, const QString& name, const QString& sql, QObject* parent)
    : QObject(parent), engine_(engine), name_(name), sql_(sql), snapshot_(name), edits_(engine, snapshot_, name),
      index_(snapshot_, edits_) {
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
    // The select runs first: when it fails, nothing of the dataset has changed. Where the database
    // stands is taken before it, so that a change made while it runs shows as a change later.
    const ChangeMark mark = engine_.changeMark();
    install(engine_.select(sql_, params_), mark);
}

void Dataset::openWith(ResultTable table, const ChangeMark& mark) {
    install(std::move(table), mark);
}

void Dataset::install(ResultTable table, const ChangeMark& mark) {
    resetRows([&] {
        snapshot_.install(std::move(table), mark);
        edits_.clear();
        index_.forgetTexts();
        index_.rebuild();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::close() {
    post();
    resetRows([&] {
        snapshot_.clear();
        edits_.clear();
        index_.clear();
        current_ = -1;
        eof_ = true;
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

bool Dataset::isUnchangedSinceRead() {
    // The engine is asked where it stands only when the answer depends on it.
    return snapshot_.canTellChanges() && snapshot_.isUnchangedAt(engine_.changeMark());
}

bool Dataset::requeryIfChanged() {
    if (edits_.hasPending() || !isUnchangedSinceRead()) {
        requery();
        return true;
    }
    // The views start over as after a re-read (the first row current and in sight); the rows stay.
    resetRows([&] { moveToFirst(); });
    Q_EMIT currentRowChanged(current_);
    return false;
}

bool Dataset::addInsertedRow(const QVariant& key) {
    if (rowSql_.isEmpty() || edits_.hasPending() || !snapshot_.canTellChanges())
        return false;
    const ChangeMark now = engine_.changeMark();
    if (!snapshot_.isOneOwnWriteAt(now))
        return false;
    Params params = params_;
    params.insert(QStringLiteral("key"), key);
    const ResultTable rows = engine_.select(rowSql_, params);
    if (!snapshot_.hasColumnsOf(rows))
        return false;
    resetRows([&] {
        const int firstNew = snapshot_.rowCount();
        // The rows now show the database as it stood after the insert.
        snapshot_.append(rows, now);
        index_.addRows(firstNew);
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
    return true;
}

int Dataset::columnIndex(const QString& field) const {
    return snapshot_.columnIndex(field);
}

void Dataset::moveToFirst() {
    current_ = index_.isEmpty() ? -1 : 0;
    eof_ = index_.isEmpty();
}

void Dataset::setCurrentRow(int row) {
    if (row < -1 || row >= recordCount())
        return;
    eof_ = index_.isEmpty();
    if (row == current_)
        return;
    if (edits_.hasPending() && (row < 0 || index_.fetchedRow(row) != edits_.pendingRow()))
        post(); // throws: the row stays where it is and the edit stays pending
    current_ = row;
    Q_EMIT currentRowChanged(current_);
}

void Dataset::first() {
    setCurrentRow(index_.isEmpty() ? -1 : 0);
    eof_ = index_.isEmpty();
}

void Dataset::next() {
    if (current_ + 1 < recordCount())
        setCurrentRow(current_ + 1);
    else
        eof_ = true;
}

int Dataset::findRow(const QString& field, const QVariant& value) const {
    return index_.findRow(field, value);
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    const int row = findRow(field, value);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

QVariant Dataset::value(const QString& field) const {
    const int column = snapshot_.checkedColumn(field);
    if (current_ < 0)
        return {};
    return edits_.value(index_.fetchedRow(current_), column);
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
    return edits_.value(index_.fetchedRow(row), column);
}

VisibleRows Dataset::visibleRows() const {
    if (!snapshot_.isOpen() || !edits_.isEmpty())
        return {};
    return {snapshot_.shared(), index_.fetchedRows()};
}

QString Dataset::textAt(int row, int column) const {
    return edits_.text(index_.fetchedRow(row), column);
}

void Dataset::setSort(const QString& field) {
    if (!field.isEmpty())
        snapshot_.checkedColumn(field);
    const int keep = current_ >= 0 ? index_.fetchedRow(current_) : -1;
    resetRows([&] {
        index_.setSort(field);
        index_.rebuild();
        current_ = keep >= 0 ? index_.visibleIndexOf(keep) : -1;
        if (current_ < 0 && !index_.isEmpty())
            current_ = 0;
        eof_ = index_.isEmpty();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::setFilter(const DatasetFilter& filter) {
    index_.checkFields(filter);
    if (!index_.isFiltered()) {
        index_.setFilter(filter);
        return;
    }
    post();
    resetRows([&] {
        index_.setFilter(filter);
        index_.rebuild();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::setFiltered(bool on) {
    if (on == index_.isFiltered())
        return;
    post();
    resetRows([&] {
        index_.setFiltered(on);
        index_.rebuild();
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::setUpdateTable(const QString& table, const QString& keyField, ConstraintMeanings meanings) {
    edits_.setUpdateTable(table, keyField, std::move(meanings));
}

void Dataset::setFieldValue(const QString& field, const QVariant& value) {
    const int column = snapshot_.checkedColumn(field);
    if (current_ < 0 || !edits_.isEditable())
        return;
    const int fetched = index_.fetchedRow(current_);
    if (edits_.hasPending() && edits_.pendingRow() != fetched)
        post();
    edits_.set(fetched, column, value);
    Q_EMIT rowValuesChanged(current_);
}

QVariant Dataset::pendingEditKey() const {
    return edits_.pendingKey();
}

void Dataset::tellRowValues(int fetched) {
    const int row = fetched >= 0 ? index_.visibleIndexOf(fetched) : -1;
    if (row >= 0)
        Q_EMIT rowValuesChanged(row);
}

void Dataset::post() {
    const int fetched = edits_.pendingRow();
    if (fetched < 0)
        return;
    try {
        edits_.post();
    } catch (const DbError&) {
        // A refused edit, or one of a row gone, was dropped: the row shows its stored values again.
        if (!edits_.hasPending())
            tellRowValues(fetched);
        throw;
    }
    tellRowValues(fetched);
}

void Dataset::revertField(const QString& field) {
    tellRowValues(edits_.revert(snapshot_.checkedColumn(field)));
}

void Dataset::cancelEdit() {
    tellRowValues(edits_.cancel());
}
