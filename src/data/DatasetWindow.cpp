#include "DatasetWindow.h"

#include "ColumnOrder.h"
#include "DbError.h"
#include "KeyOrder.h"
#include "RussianOrder.h"
#include "ServerSearchIndexes.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

constexpr int pageRows = 100;
constexpr size_t keptPages = 16;

QString conditionOf(const DatasetWindow::Shape& shape, const QString& more) {
    QStringList parts;
    if (!shape.where.isEmpty())
        parts << "(" + shape.where + ")";
    if (!more.isEmpty())
        parts << more;
    return parts.isEmpty() ? QString() : "\nWHERE " + parts.join(QLatin1String(" AND "));
}

const DatasetWindow::Column& columnNamed(const DatasetWindow::Shape& shape, const QString& field) {
    for (const DatasetWindow::Column& column : shape.columns)
        if (column.field == field)
            return column;
    throw DbError(DbError::Kind::General, QStringLiteral("В списке нет поля \"%1\".").arg(field));
}

// A text as the filter compares it, on either engine: letter case folded, Ё as Е. The file's
// engine has the program's own function; a server compares the texts it keeps so (its name
// indexes are built on them), or folds the others.
QString folded(Engine& engine, const QString& expression) {
    if (engine.dialect() == Engine::Dialect::PostgreSQL)
        return ServerSearchIndexes::folded(engine, expression);
    return "ocenki_fold(" + expression + ")";
}

// The condition that `expression` holds `text`, its LIKE pattern in the parameter `param`. A
// server's trigram index cannot serve a text of fewer than three letters: it would be read whole,
// every row a candidate to check again (at a million topics, seconds). Such a search compares
// the texts as an expression no index is built on, so the engine reads them from the rows.
QString containsCondition(Engine& engine, const QString& expression, const QString& text, const QString& param) {
    QString compared = folded(engine, expression);
    if (engine.dialect() == Engine::Dialect::PostgreSQL && DatasetFilter::folded(text).size() < 3)
        compared = "(" + compared + " || '')";
    return compared + " LIKE :" + param + " ESCAPE '!'";
}

// A LIKE pattern that finds `text` anywhere, its %, _ and ! taken literally (the escape is !).
QString containsPattern(const QString& text) {
    QString escaped;
    for (const QChar c : DatasetFilter::folded(text)) {
        if (c == u'%' || c == u'_' || c == u'!')
            escaped += u'!';
        escaped += c;
    }
    return "%" + escaped + "%";
}

QString filterCondition(Engine& engine, const DatasetWindow::Shape& shape, const DatasetFilter& filter,
                        Params& params) {
    QStringList clauses;
    int n = 0;
    for (const DatasetFilter::Clause& clause : filter.clauses()) {
        const QString param = QStringLiteral("window_f%1").arg(n++);
        QStringList alternatives;
        for (const QString& field : clause.fields()) {
            const DatasetWindow::Column& column = columnNamed(shape, field);
            if (clause.kind == DatasetFilter::Clause::Kind::Equals)
                alternatives << "(" + column.expression + ") = :" + param;
            else if (column.searchVia.isEmpty())
                alternatives << containsCondition(engine, column.expression, clause.text, param);
            else
                alternatives << column.searchVia.arg(containsCondition(
                    engine, column.searchExpression.isEmpty() ? column.expression : column.searchExpression,
                    clause.text, param));
        }
        params.insert(param, clause.kind == DatasetFilter::Clause::Kind::Equals
                                 ? QVariant(clause.number)
                                 : QVariant(containsPattern(clause.text)));
        if (alternatives.size() > 1 && !shape.tableFrom.isEmpty()) {
            // A text in any of several columns: the keys each column's search finds, joined, so that
            // each is served by its own index (an OR across tables is a scan of every row).
            QStringList finds;
            const QStringList fields = clause.fields();
            for (qsizetype k = 0; k < fields.size(); ++k) {
                const DatasetWindow::Column& column = columnNamed(shape, fields[k]);
                const QString join = column.searchVia.isEmpty() ? column.join : QString();
                const QString source = join == shape.from ? shape.from
                                       : join.isEmpty()   ? shape.tableFrom
                                                          : shape.tableFrom + " " + join;
                finds << "SELECT " + shape.key + " " + source + " WHERE " + alternatives[k];
            }
            clauses << shape.key + " IN (" + finds.join(QLatin1String(" UNION ")) + ")";
            continue;
        }
        clauses << "(" + alternatives.join(QLatin1String(" OR ")) + ")";
    }
    return clauses.join(QLatin1String(" AND "));
}

// The tables a read of keys needs, and its condition: the key's own table alone (with the joins of
// the columns sorted by, counted or searched in) where the shape allows it, the whole select else.
struct KeySource {
    QString from;
    QString where;
};

KeySource keySource(const DatasetWindow::Shape& shape, const DatasetWindow::Column* sorted,
                    const DatasetWindow::Column* counted, const DatasetFilter& filter, const QString& condition) {
    if (shape.tableFrom.isEmpty())
        return {shape.from, condition};
    QStringList joins;
    bool whole = false;
    const auto need = [&](const DatasetWindow::Column& column) {
        if (column.join == shape.from)
            whole = true;
        else if (!column.join.isEmpty() && !joins.contains(column.join))
            joins << column.join;
    };
    if (sorted)
        need(*sorted);
    if (counted)
        need(*counted);
    for (const DatasetFilter::Clause& clause : filter.clauses())
        for (const QString& field : clause.fields())
            if (const DatasetWindow::Column& column = columnNamed(shape, field); column.searchVia.isEmpty())
                need(column);
    if (whole)
        return {shape.from, condition};
    const QString from = shape.tableFrom + (joins.isEmpty() ? QString() : " " + joins.join(u' '));
    if (shape.tableWhere.isEmpty())
        return {from, condition};
    return {from, condition.isEmpty() ? shape.tableWhere : "(" + shape.tableWhere + ") AND " + condition};
}

// How many of `rows` hold each value of `values` (a null value is one of them).
QList<QPair<QVariant, int>> countsOf(const ColumnStore& values, const std::vector<int>& rows) {
    QList<QPair<QVariant, int>> counts;
    int nulls = 0;
    if (values.kind() == ColumnStore::Kind::Text) {
        std::vector<int> perText(static_cast<size_t>(values.distinctCount()), 0);
        for (const int row : rows)
            values.isNull(row) ? ++nulls : ++perText[static_cast<size_t>(values.code(row))];
        for (size_t code = 0; code < perText.size(); ++code)
            if (perText[code] > 0)
                counts.append({values.distinctText(static_cast<int>(code)).toString(), perText[code]});
    } else {
        std::map<double, QPair<QVariant, int>> perNumber;
        for (const int row : rows) {
            if (values.isNull(row)) {
                ++nulls;
                continue;
            }
            auto [at, added] = perNumber.try_emplace(values.number(row), values.value(row), 0);
            ++at->second.second;
        }
        for (const auto& [number, count] : perNumber)
            counts.append(count);
    }
    if (nulls > 0)
        counts.append({QVariant(), nulls});
    return counts;
}

// The names of `column` for the references read, as a text column row for row (a null or unknown
// reference: null): each name is read and found once, each row given its name's code.
ColumnStore namesOfReferences(Engine& engine, const DatasetWindow::Column& column, const ColumnStore& references) {
    const ResultTable names = engine.select(column.namesSql, {});
    ColumnStore values;
    std::unordered_map<qint64, int> codeOfId;
    codeOfId.reserve(static_cast<size_t>(names.rowCount));
    for (int row = 0; row < names.rowCount; ++row)
        if (!names.columns[0].isNull(row) && !names.columns[1].isNull(row))
            codeOfId.emplace(static_cast<qint64>(names.columns[0].number(row)),
                             values.internText(names.columns[1].textView(row)));
    for (int row = 0; row < references.size(); ++row) {
        const auto code =
            references.isNull(row) ? codeOfId.end() : codeOfId.find(static_cast<qint64>(references.number(row)));
        if (code == codeOfId.end())
            values.appendNull();
        else
            values.appendCode(code->second);
    }
    return values;
}

QString selectList(const DatasetWindow::Shape& shape) {
    QStringList items;
    for (const DatasetWindow::Column& column : shape.columns)
        items << column.expression + " AS \"" + column.field + "\"";
    return items.join(QLatin1String(", "));
}

} // namespace

QString DatasetWindow::Shape::wholeSql() const {
    return "SELECT " + selectList(*this) + "\n" + from + conditionOf(*this, {}) + "\nORDER BY " + key;
}

QString DatasetWindow::Shape::rowSql() const {
    return "SELECT " + selectList(*this) + "\n" + from + conditionOf(*this, key + "=:key");
}

bool DatasetWindow::tableReaches(Engine& engine, const Shape& shape, int rows) {
    if (rows <= 0)
        return true;
    // The key's column of the table: the key may name it through a select over the table.
    const QString keyColumn = shape.key.section(QLatin1Char('.'), -1);
    const ResultTable greatest = engine.select("SELECT max(" + keyColumn + ") AS n FROM " + shape.table, {});
    if (greatest.rowCount == 0 || greatest.columns[0].isNull(0) || greatest.columns[0].number(0) < rows)
        return false;
    if (engine.dialect() == Engine::Dialect::PostgreSQL) {
        // The server's own estimate of the table's rows, made as its planner makes it: the rows a page
        // held at the last analysis times the pages now. A count visits every row (80 ms at a
        // million projects, at every opening); which way a list is read does not show, so an
        // estimate well clear of the figure decides, and a count only near it.
        const ResultTable estimate =
            engine.select("SELECT CASE WHEN relpages > 0 AND reltuples >= 0 THEN reltuples / relpages * "
                          "(pg_relation_size(oid) / current_setting('block_size')::integer) END AS n "
                          "FROM pg_class WHERE oid = to_regclass(:window_table)",
                          {{QStringLiteral("window_table"), shape.table}});
        if (estimate.rowCount > 0 && !estimate.columns[0].isNull(0)) {
            const double rowsNow = estimate.columns[0].number(0);
            if (rowsNow >= rows * 1.1)
                return true;
            if (rowsNow < rows * 0.9)
                return false;
        }
    }
    const ResultTable size = engine.select("SELECT count(*) AS n FROM " + shape.table, {});
    return size.rowCount > 0 && size.columns[0].number(0) >= rows;
}

DatasetWindow::Keys DatasetWindow::readKeys(Engine& engine, const Shape& shape, const Params& params,
                                            const Order& order) {
    Params all = params;
    const QString condition = filterCondition(engine, shape, order.filter, all);
    const Column* sorted = order.sort.isEmpty() ? nullptr : &columnNamed(shape, order.sort);
    const Column* counted = order.counted.isEmpty() ? nullptr : &columnNamed(shape, order.counted);
    // A name sorted by through the row's reference to it needs no join.
    const bool byReference = sorted && !sorted->reference.isEmpty();
    const KeySource source = keySource(shape, byReference ? nullptr : sorted, counted, order.filter, condition);
    // The engine reads the keys, each with its sort value, in no order: its sort of a million keys
    // costs more than the program's (an index scan visits the rows in the key's order, not as
    // they lie). The program puts them in the key's order, then sorts them as it sorts the rows it
    // holds (the engine's sort with the Russian collation is several times slower, and the order
    // is the same). The counted column's values come in the same read and are counted here: a
    // second statement, the engine's GROUP BY, would go over the same rows again.
    const QString sortValue =
        sorted ? ", " + (byReference ? sorted->reference : sorted->expression) + " AS window_sort" : QString();
    const QString countedValue = counted ? ", " + counted->expression + " AS window_counted" : QString();
    ResultTable table = engine.select("SELECT " + shape.key + " AS window_key" + sortValue + countedValue + "\n" +
                                          source.from + conditionOf(shape, source.where),
                                      all);
    const size_t rowCount = static_cast<size_t>(table.rowCount);
    std::vector<qint64> read(rowCount);
    for (size_t row = 0; row < rowCount; ++row)
        read[row] = static_cast<qint64>(table.columns[0].number(static_cast<int>(row)));
    // The rows of the read in the key's order (often the order they came in already).
    Keys keys;
    keys.valueRows = KeyOrder::rowsByKey(read);
    if (counted) {
        keys.countedField = counted->field;
        if (rowCount > 0) {
            keys.counts = countsOf(table.columns.back(), keys.valueRows);
            keys.countedValues = std::move(table.columns.back());
        }
    }
    if (sorted && rowCount > 0) {
        // The order of a whole read sorted in memory (ColumnOrder), rows of equal values in key order.
        if (byReference)
            table.columns[1] = namesOfReferences(engine, *sorted, table.columns[1]);
        const ColumnStore& values = table.columns[1];
        ColumnOrder::sort(keys.valueRows, values, ColumnOrder::textRanks(values));
        keys.sortValues = std::move(table.columns[1]);
    }
    keys.keys.resize(rowCount);
    for (size_t k = 0; k < rowCount; ++k)
        keys.keys[k] = read[static_cast<size_t>(keys.valueRows[k])];
    return keys;
}

QList<QPair<QVariant, int>> DatasetWindow::countValues(Engine& engine, const Shape& shape, const Params& params,
                                                       const DatasetFilter& filter, const QString& field) {
    Params all = params;
    const QString condition = filterCondition(engine, shape, filter, all);
    const QString expression = columnNamed(shape, field).expression;
    const ResultTable table = engine.select("SELECT " + expression + " AS window_value, count(*) AS window_count\n" +
                                                shape.from + conditionOf(shape, condition) + "\nGROUP BY " + expression,
                                            all);
    QList<QPair<QVariant, int>> counts;
    for (int row = 0; row < table.rowCount; ++row)
        counts.append({table.columns[0].value(row), static_cast<int>(table.columns[1].number(row))});
    return counts;
}

ResultTable DatasetWindow::readAll(Engine& engine, const Shape& shape, const Params& params,
                                   const DatasetFilter& filter, int runRows) {
    Params run = params;
    const QString condition = filterCondition(engine, shape, filter, run);
    const auto runSql = [&](const QString& after) {
        const QString where = condition.isEmpty() ? after
                              : after.isEmpty()   ? condition
                                                  : "(" + condition + ") AND " + after;
        return "SELECT " + shape.key + " AS window_key, " + selectList(shape) + "\n" + shape.from +
               conditionOf(shape, where) + "\nORDER BY " + shape.key + QStringLiteral(" LIMIT %1").arg(runRows);
    };
    const QString firstRun = runSql(QString()), nextRun = runSql(shape.key + " > :window_after");
    ResultTable all;
    for (;;) {
        ResultTable rows = engine.select(run.contains(QStringLiteral("window_after")) ? nextRun : firstRun, run);
        const int read = rows.rowCount;
        if (read > 0)
            run.insert(QStringLiteral("window_after"), rows.columns[0].integer(read - 1));
        if (all.columns.empty())
            all = std::move(rows);
        else
            all.appendRows(rows);
        if (read < runRows)
            break;
    }
    // The key was read to go on from; the list's columns are the rest.
    all.names.removeFirst();
    all.columns.erase(all.columns.begin());
    for (ColumnStore& column : all.columns)
        column.shrinkToFit();
    return all;
}

const QList<QPair<QVariant, int>>& DatasetWindow::valueCounts(const QString& field, const Params& params,
                                                              const DatasetFilter& filter) const {
    auto known = counts_.constFind(field);
    if (known == counts_.constEnd())
        known = counts_.insert(field, countValues(engine_, shape_, params, filter, field));
    return *known;
}

void DatasetWindow::install(std::shared_ptr<Keys> keys, const Order& order, const Params& params,
                            const ChangeMark& mark) {
    keys_ = std::move(keys);
    counts_.clear();
    if (!keys_->countedField.isEmpty())
        counts_.insert(keys_->countedField, keys_->counts);
    greatestKey_ = keys_->keys.empty() ? 0 : *std::max_element(keys_->keys.begin(), keys_->keys.end());
    if (order.filter.isEmpty()) {
        every_ = keys_;
        everyOrder_ = order;
        everyParams_ = params;
        everyMark_ = mark;
        everyGreatestKey_ = greatestKey_;
    } else if (every_ &&
               (order.sort != everyOrder_.sort || order.counted != everyOrder_.counted || params != everyParams_)) {
        every_.reset();
    }
    pages_.clear();
    failed_ = false;
    names_.clear();
    for (const Column& column : shape_.columns)
        names_ << column.field;
    sorted_ = !order.sort.isEmpty();
    textSort_ = sorted_ && columnNamed(shape_, order.sort).text;
}

void DatasetWindow::clear() {
    keys_ = std::make_shared<Keys>();
    every_.reset();
    counts_.clear();
    greatestKey_ = 0;
    pages_.clear();
    failed_ = false;
}

void DatasetWindow::addKey(qint64 key, const QVariant& sortValue) {
    // The database has changed: the keys of every row kept are not its rows now, and the keys
    // installed are changed below, whether shared with them or not.
    every_.reset();
    if (keys_.use_count() > 1)
        keys_ = std::make_shared<Keys>(*keys_);
    Keys& keys = *keys_;
    // Only the sort's values follow a row added; the counted values are counted anew.
    keys.countedValues = ColumnStore();
    auto at = keys.keys.end();
    if (sorted_) {
        ColumnStore& values = keys.sortValues;
        // As the engine orders the rows: nulls first, texts in the Russian order, numbers as numbers;
        // the new key is the greatest, so it goes after every row equal to it.
        const auto sortsBefore = [&](int valueRow) {
            if (values.isNull(valueRow))
                return true;
            if (sortValue.isNull())
                return false;
            if (!textSort_)
                return values.number(valueRow) <= sortValue.toDouble();
            return RussianOrder::compare(values.text(valueRow), sortValue.toString()) <= 0;
        };
        std::vector<int>& valueRows = keys.valueRows;
        const auto place = std::partition_point(valueRows.begin(), valueRows.end(), sortsBefore);
        at = keys.keys.begin() + (place - valueRows.begin());
        const int valueRow = values.size();
        if (sortValue.isNull())
            values.appendNull();
        else if (textSort_)
            values.appendText(sortValue.toString());
        else
            values.appendReal(sortValue.toDouble());
        valueRows.insert(place, valueRow);
    } else {
        keys.valueRows.push_back(static_cast<int>(keys.valueRows.size()));
    }
    keys.keys.insert(at, key);
    greatestKey_ = std::max(greatestKey_, key);
    counts_.clear();
    // The pages kept from the new row on hold other rows now.
    pages_.clear();
    failed_ = false;
}

int DatasetWindow::rowOfKey(qint64 key) const {
    const auto it = std::find(keys_->keys.begin(), keys_->keys.end(), key);
    return it == keys_->keys.end() ? -1 : static_cast<int>(it - keys_->keys.begin());
}

std::shared_ptr<DatasetWindow::Keys> DatasetWindow::narrowed(const Params& params, const Order& order,
                                                             const ChangeMark& now) const {
    if (!every_ || now != everyMark_ || params != everyParams_ || order.sort != everyOrder_.sort ||
        order.counted != everyOrder_.counted)
        return nullptr;
    if (order.filter.isEmpty())
        return std::const_pointer_cast<Keys>(every_);
    Params all = params;
    const QString condition = filterCondition(engine_, shape_, order.filter, all);
    const KeySource source = keySource(shape_, nullptr, nullptr, order.filter, condition);
    const ResultTable found = engine_.select(
        "SELECT " + shape_.key + " AS window_key\n" + source.from + conditionOf(shape_, source.where), all);
    // The keys found, marked by key where the keys are dense enough (a mark a key up to the greatest
    // kept), else found by a search among them in order.
    const Keys& every = *every_;
    const qint64 greatest = everyGreatestKey_;
    const bool dense = greatest <= 8 * static_cast<qint64>(every.keys.size()) + 4096;
    std::vector<bool> marked(dense ? static_cast<size_t>(greatest) + 1 : 0, false);
    std::vector<qint64> foundKeys;
    for (int row = 0; row < found.rowCount; ++row) {
        const auto key = static_cast<qint64>(found.columns[0].number(row));
        if (!dense)
            foundKeys.push_back(key);
        else if (key >= 0 && key <= greatest)
            marked[static_cast<size_t>(key)] = true;
    }
    if (!std::is_sorted(foundKeys.begin(), foundKeys.end()))
        std::sort(foundKeys.begin(), foundKeys.end());
    const auto kept = [&](qint64 key) {
        return dense ? key >= 0 && marked[static_cast<size_t>(key)]
                     : std::binary_search(foundKeys.begin(), foundKeys.end(), key);
    };
    auto keys = std::make_shared<Keys>();
    for (size_t k = 0; k < every.keys.size(); ++k)
        if (const qint64 key = every.keys[k]; kept(key)) {
            keys->keys.push_back(key);
            keys->valueRows.push_back(every.valueRows[k]);
        }
    keys->sortValues = every.sortValues;
    keys->countedField = every.countedField;
    if (!every.countedField.isEmpty() && !keys->keys.empty())
        keys->counts = countsOf(every.countedValues, keys->valueRows);
    return keys;
}

DatasetWindow::KeyedRows DatasetWindow::readRows(Engine& engine, const Shape& shape, const qint64* keys, int count) {
    KeyedRows read;
    if (count <= 0)
        return read;
    QStringList listed;
    listed.reserve(count);
    for (int k = 0; k < count; ++k)
        listed << QString::number(keys[k]);
    // The keys are the engine's own integers: they stand in the text as numbers.
    // The rows of the keys read, whatever their values now: the list's own condition chose them
    // when the keys were read, as a whole read would have, and the next read chooses anew.
    const QString columns = selectList(shape);
    read.rows = engine.select("SELECT " + shape.key + " AS window_key" + (columns.isEmpty() ? "" : ", " + columns) +
                                  "\n" + shape.from + "\nWHERE " + shape.key + " IN (" + listed.join(u',') + ")",
                              {});
    QHash<qint64, int> rowOfKey;
    rowOfKey.reserve(read.rows.rowCount);
    for (int r = 0; r < read.rows.rowCount; ++r)
        rowOfKey.insert(static_cast<qint64>(read.rows.columns[0].number(r)), r);
    read.resultRow.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        read.resultRow.push_back(rowOfKey.value(keys[k], -1));
    return read;
}

const DatasetWindow::Page* DatasetWindow::pageOf(int row) const {
    const int number = row / pageRows;
    const auto kept =
        std::find_if(pages_.begin(), pages_.end(), [&](const Page& page) { return page.number == number; });
    if (kept != pages_.end())
        return &*kept;
    if (failed_)
        return nullptr;
    const int first = number * pageRows;
    const int last = std::min(count(), first + pageRows);
    Page page{number, {}};
    try {
        page.read = readRows(engine_, shape_, keys_->keys.data() + first, last - first);
    } catch (const DbError& error) {
        // Painting cannot show an error: the cells stay empty, and the list's owner is told.
        failed_ = true;
        if (onReadFailure_)
            onReadFailure_(error);
        return nullptr;
    }
    pages_.push_front(std::move(page));
    if (pages_.size() > keptPages)
        pages_.pop_back();
    return &pages_.front();
}

DatasetWindow::Cell DatasetWindow::cell(int row, int column) const {
    if (row < 0 || row >= count() || column < 0 || column >= names_.size())
        return {};
    const Page* page = pageOf(row);
    if (!page)
        return {};
    const int at = page->read.resultRow[static_cast<size_t>(row % pageRows)];
    if (at < 0)
        return {};
    return {&page->read.rows.columns[static_cast<size_t>(column) + 1], at};
}

QVariant DatasetWindow::value(int row, int column) const {
    const Cell found = cell(row, column);
    return found.store ? found.store->value(found.row) : QVariant();
}

QString DatasetWindow::text(int row, int column) const {
    const Cell found = cell(row, column);
    return found.store ? found.store->text(found.row) : QString();
}
