#include "Dataset.h"

#include "ColumnOrder.h"
#include "DbError.h"
#include "RowRuns.h"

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

void Dataset::setWindow(DatasetWindow::Shape shape, int fromRows) {
    Q_ASSERT(!isOpen());
    sql_ = shape.wholeSql();
    window_ = std::make_unique<DatasetWindow>(engine_, std::move(shape));
    // A page is read while a view paints: the views hear of a failure once the painting is done.
    window_->setReadFailureHandler([this](const DbError& error) {
        QMetaObject::invokeMethod(
            this, [this, error] { Q_EMIT pageReadFailed(error); }, Qt::QueuedConnection);
    });
    windowFrom_ = fromRows;
}

DatasetWindow::Order Dataset::windowOrder(const QString& sort, const DatasetFilter& filter, bool filtered) const {
    return {sort, filtered ? filter : DatasetFilter(), countedField_};
}

std::function<Dataset::Read(Engine&)> Dataset::reader() const {
    std::optional<DatasetWindow::Shape> shape;
    if (window_)
        shape = window_->shape();
    return [sql = sql_, params = params_, shape, from = windowFrom_, readOrder = readOrder_,
            order = windowOrder(index_.sort(), index_.filter(), index_.isFiltered())](Engine& engine) {
        // The table's size decides, not the filter's: the list stays of one kind while the user types.
        const int fromRows = from >= 0                                         ? from
                             : engine.dialect() == Engine::Dialect::PostgreSQL ? serverWindowFromRows
                                                                               : fileWindowFromRows;
        if (shape && DatasetWindow::tableReaches(engine, *shape, fromRows))
            return Read{{}, DatasetWindow::readKeys(engine, *shape, params, order)};
        ResultTable table = engine.select(sql, params);
        if (const int column = readOrder.isEmpty() ? -1 : table.columnIndex(readOrder); column >= 0)
            table = ColumnOrder::sorted(table, column);
        return Read{std::move(table), std::nullopt};
    };
}

void Dataset::open() {
    // The select runs first: when it fails, nothing of the dataset has changed. Where the database
    // stands is taken before it, so that a change made while it runs shows as a change later.
    const ChangeMark mark = engine_.changeMark();
    openWith(reader()(engine_), mark);
}

void Dataset::openWith(ResultTable table, const ChangeMark& mark) {
    openWith(Read{std::move(table), std::nullopt}, mark);
}

void Dataset::openWith(Read read, const ChangeMark& mark) {
    if (!read.keys) {
        if (windowed_) {
            windowed_ = false;
            window_->clear();
        }
        install(std::move(read.table), mark);
        return;
    }
    resetRows([&] {
        snapshot_.clear();
        edits_.clear();
        // The rows are the window's; the sort and the filter stay for it (a rebuild over no rows
        // would look for the filter's fields in an empty select).
        index_.clearRows();
        window_->install(std::make_shared<DatasetWindow::Keys>(std::move(*read.keys)),
                         windowOrder(index_.sort(), index_.filter(), index_.isFiltered()), params_, mark);
        windowed_ = true;
        windowMark_ = mark;
        windowParamsChanged_ = false;
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
}

void Dataset::rereadWindow(const QString& sort, const DatasetFilter& filter, bool filtered, bool keepCurrent) {
    const qint64 keep = keepCurrent && current_ >= 0 ? window_->keyAt(current_) : -1;
    const ChangeMark mark = engine_.changeMark();
    const DatasetWindow::Order order = windowOrder(sort, filter, filtered);
    // A filter typed over the rows read is found among them while nothing has changed; else read anew.
    std::shared_ptr<DatasetWindow::Keys> keys = window_->narrowed(params_, order, mark);
    if (!keys)
        keys =
            std::make_shared<DatasetWindow::Keys>(DatasetWindow::readKeys(engine_, window_->shape(), params_, order));
    resetRows([&] {
        index_.setSort(sort);
        index_.setFilter(filter);
        index_.setFiltered(filtered);
        window_->install(std::move(keys), order, params_, mark);
        windowMark_ = mark;
        windowParamsChanged_ = false;
        current_ = keep >= 0 ? window_->rowOfKey(keep) : -1;
        if (current_ < 0 && recordCount() > 0)
            current_ = 0;
        eof_ = recordCount() == 0;
    });
    Q_EMIT currentRowChanged(current_);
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
        if (windowed_)
            window_->clear();
        windowed_ = false;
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
    if (windowed_)
        return !windowParamsChanged_ && windowMark_.isValid() && engine_.changeMark() == windowMark_;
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

bool Dataset::addInsertedKey(const QVariant& key) {
    // Only where every row is shown: whether a filter keeps the new one is not asked.
    if (rowSql_.isEmpty() || windowParamsChanged_ || !windowMark_.isValid() ||
        (index_.isFiltered() && !index_.filter().isEmpty()))
        return false;
    const ChangeMark now = engine_.changeMark();
    if (now.others != windowMark_.others || now.own != windowMark_.own + 1)
        return false;
    const qint64 added = key.toLongLong();
    if (added <= window_->greatestKey())
        return false;
    Params params = params_;
    params.insert(QStringLiteral("key"), key);
    const ResultTable rows = engine_.select(rowSql_, params);
    if (rows.rowCount != 1)
        return false;
    QVariant sortValue;
    if (!index_.sort().isEmpty()) {
        const int column = rows.columnIndex(index_.sort());
        if (column < 0)
            return false;
        sortValue = rows.columns[static_cast<size_t>(column)].value(0);
    }
    resetRows([&] {
        window_->addKey(added, sortValue);
        windowMark_ = now;
        moveToFirst();
    });
    Q_EMIT currentRowChanged(current_);
    return true;
}

bool Dataset::addInsertedRow(const QVariant& key) {
    if (windowed_)
        return addInsertedKey(key);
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
    return windowed_ ? window_->columnIndex(field) : snapshot_.columnIndex(field);
}

int Dataset::checkedColumn(const QString& field) const {
    if (!windowed_)
        return snapshot_.checkedColumn(field);
    const int column = window_->columnIndex(field);
    if (column < 0)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: поле \"%2\" не найдено").arg(name_, field));
    return column;
}

void Dataset::moveToFirst() {
    current_ = recordCount() == 0 ? -1 : 0;
    eof_ = recordCount() == 0;
}

void Dataset::setCurrentRow(int row) {
    if (row < -1 || row >= recordCount())
        return;
    eof_ = recordCount() == 0;
    if (row == current_)
        return;
    if (edits_.hasPending() && (row < 0 || index_.fetchedRow(row) != edits_.pendingRow()))
        post(); // throws: the row stays where it is and the edit stays pending
    current_ = row;
    Q_EMIT currentRowChanged(current_);
}

void Dataset::first() {
    setCurrentRow(recordCount() == 0 ? -1 : 0);
    eof_ = recordCount() == 0;
}

void Dataset::next() {
    if (current_ + 1 < recordCount())
        setCurrentRow(current_ + 1);
    else
        eof_ = true;
}

int Dataset::findRow(const QString& field, const QVariant& value) const {
    if (!windowed_)
        return index_.findRow(field, value);
    const int column = checkedColumn(field);
    if (value.isNull())
        return -1;
    for (const DatasetWindow::Column& c : window_->shape().columns)
        if (c.field == field && c.expression == window_->shape().key)
            return window_->rowOfKey(value.toLongLong());
    // Another field of a long list: its rows are read page by page until one holds the value.
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant cell = window_->value(row, column);
        if (!cell.isNull() && cell.toString() == value.toString())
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

QVariant Dataset::value(const QString& field) const {
    const int column = checkedColumn(field);
    if (current_ < 0)
        return {};
    if (windowed_)
        return window_->value(current_, column);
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
    if (windowed_)
        return window_->value(row, column);
    return edits_.value(index_.fetchedRow(row), column);
}

VisibleRows Dataset::visibleRows() const {
    if (!snapshot_.isOpen() || !edits_.isEmpty() || windowed_)
        return {};
    return {snapshot_.shared(), index_.fetchedRows()};
}

std::shared_ptr<const Dataset> Dataset::everyRow() const {
    if (!windowed_)
        return {std::shared_ptr<void>(), this}; // shares no ownership: the rows are this dataset's
    auto whole = std::make_shared<Dataset>(engine_, name_, sql_);
    whole->params_ = params_;
    // Filtered and sorted as it is read, in one pass.
    whole->index_.setSort(index_.sort());
    whole->index_.setFilter(index_.filter());
    whole->index_.setFiltered(index_.isFiltered());
    const ChangeMark mark = engine_.changeMark();
    // The engine keeps only the rows the filter keeps; the sort is the program's, as for rows held.
    whole->install(DatasetWindow::readAll(engine_, window_->shape(), params_,
                                          index_.isFiltered() ? index_.filter() : DatasetFilter()),
                   mark);
    return whole;
}

std::shared_ptr<const RowRuns> Dataset::rowRuns(const QStringList& fields) const {
    if (!windowed_)
        return {};
    DatasetWindow::Shape shape = window_->shape();
    if (!fields.isEmpty())
        shape.columns.removeIf([&](const DatasetWindow::Column& column) { return !fields.contains(column.field); });
    return std::make_shared<const RowRuns>(engine_, std::move(shape), window_->sharedKeys());
}

QList<QPair<QVariant, int>> Dataset::countValues(const QString& field) const {
    checkedColumn(field);
    if (!windowed_)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: строки не читаются окнами").arg(name_));
    return window_->valueCounts(field, params_, index_.isFiltered() ? index_.filter() : DatasetFilter());
}

QString Dataset::textAt(int row, int column) const {
    if (windowed_)
        return window_->text(row, column);
    return edits_.text(index_.fetchedRow(row), column);
}

void Dataset::setSort(const QString& field) {
    if (windowed_) {
        if (!field.isEmpty())
            checkedColumn(field);
        rereadWindow(field, index_.filter(), index_.isFiltered(), true);
        return;
    }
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
    if (windowed_) {
        for (const DatasetFilter::Clause& clause : filter.clauses())
            for (const QString& field : clause.fields())
                checkedColumn(field);
        if (!index_.isFiltered())
            index_.setFilter(filter);
        else
            rereadWindow(index_.sort(), filter, true, false);
        return;
    }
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
    if (windowed_) {
        rereadWindow(index_.sort(), index_.filter(), on, false);
        return;
    }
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
    const int column = checkedColumn(field);
    if (current_ < 0 || windowed_ || !edits_.isEditable())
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
