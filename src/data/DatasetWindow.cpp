#include "DatasetWindow.h"

#include "DbError.h"
#include "ServerSearchIndexes.h"

#include <algorithm>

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
// engine has the program's own function; the server's expression is the one its name indexes
// are built on.
QString folded(Engine::Dialect dialect, const QString& expression) {
    if (dialect == Engine::Dialect::PostgreSQL)
        return ServerSearchIndexes::folded(expression);
    return "ocenki_fold(" + expression + ")";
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

QString filterCondition(Engine::Dialect dialect, const DatasetWindow::Shape& shape, const DatasetFilter& filter,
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
                alternatives << folded(dialect, column.expression) + " LIKE :" + param + " ESCAPE '!'";
            else
                alternatives << column.searchVia.arg(folded(dialect, column.expression) + " LIKE :" + param +
                                                     " ESCAPE '!'");
        }
        params.insert(param, clause.kind == DatasetFilter::Clause::Kind::Equals
                                 ? QVariant(clause.number)
                                 : QVariant(containsPattern(clause.text)));
        clauses << "(" + alternatives.join(QLatin1String(" OR ")) + ")";
    }
    return clauses.join(QLatin1String(" AND "));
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

QString DatasetWindow::Shape::countSql() const {
    return "SELECT count(*) AS n\n" + from + conditionOf(*this, {});
}

int DatasetWindow::countRows(Engine& engine, const Shape& shape, const Params& params) {
    const ResultTable table = engine.select(shape.countSql(), params);
    return table.rowCount > 0 ? static_cast<int>(table.columns[0].number(0)) : 0;
}

DatasetWindow::Keys DatasetWindow::readKeys(Engine& engine, const Shape& shape, const Params& params,
                                            const Order& order) {
    Params all = params;
    const QString condition = filterCondition(engine.dialect(), shape, order.filter, all);
    QString orderBy = shape.key;
    if (!order.sort.isEmpty()) {
        const Column& column = columnNamed(shape, order.sort);
        // The file's engine sorts nulls first of itself (and knows no NULLS FIRST); the server last.
        const bool server = engine.dialect() == Engine::Dialect::PostgreSQL;
        orderBy = "(" + column.expression + ")" + (column.text ? QStringLiteral(" COLLATE RU") : QString()) +
                  (server ? QStringLiteral(" NULLS FIRST, ") : QStringLiteral(", ")) + shape.key;
    }
    const ResultTable table = engine.select("SELECT " + shape.key + " AS window_key\n" + shape.from +
                                                conditionOf(shape, condition) + "\nORDER BY " + orderBy,
                                            all);
    Keys keys(static_cast<size_t>(table.rowCount));
    if (table.rowCount > 0) {
        const ColumnStore& column = table.columns[0];
        for (int row = 0; row < table.rowCount; ++row)
            keys[static_cast<size_t>(row)] = static_cast<qint64>(column.number(row));
    }
    return keys;
}

void DatasetWindow::install(Keys keys, const Params& params) {
    keys_ = std::move(keys);
    params_ = params;
    pages_.clear();
    failed_ = false;
    names_.clear();
    for (const Column& column : shape_.columns)
        names_ << column.field;
}

void DatasetWindow::clear() {
    keys_.clear();
    keys_.shrink_to_fit();
    pages_.clear();
    failed_ = false;
}

void DatasetWindow::appendKey(qint64 key) {
    keys_.push_back(key);
    // The last page kept may end before the new row.
    pages_.clear();
    failed_ = false;
}

int DatasetWindow::rowOfKey(qint64 key) const {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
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
    QStringList keys;
    for (int k = first; k < last; ++k)
        keys << QString::number(keyAt(k));
    Page page{number, {}, {}};
    try {
        // The keys are the engine's own integers: they stand in the text as numbers.
        page.rows = engine_.select("SELECT " + shape_.key + " AS window_key, " + selectList(shape_) + "\n" +
                                       shape_.from + conditionOf(shape_, shape_.key + " IN (" + keys.join(u',') + ")"),
                                   params_);
    } catch (const DbError&) {
        // Painting cannot show an error: the cells stay empty, and the list's owner is told by failed().
        failed_ = true;
        return nullptr;
    }
    QHash<qint64, int> rowOfKey;
    for (int r = 0; r < page.rows.rowCount; ++r)
        rowOfKey.insert(static_cast<qint64>(page.rows.columns[0].number(r)), r);
    for (int k = first; k < last; ++k)
        page.resultRow.push_back(rowOfKey.value(keyAt(k), -1));
    pages_.push_front(std::move(page));
    if (pages_.size() > keptPages)
        pages_.pop_back();
    return &pages_.front();
}

QVariant DatasetWindow::value(int row, int column) const {
    if (row < 0 || row >= count() || column < 0 || column >= names_.size())
        return {};
    const Page* page = pageOf(row);
    if (!page)
        return {};
    const int at = page->resultRow[static_cast<size_t>(row % pageRows)];
    return at < 0 ? QVariant() : page->rows.columns[static_cast<size_t>(column) + 1].value(at);
}

QString DatasetWindow::text(int row, int column) const {
    if (row < 0 || row >= count() || column < 0 || column >= names_.size())
        return {};
    const Page* page = pageOf(row);
    if (!page)
        return {};
    const int at = page->resultRow[static_cast<size_t>(row % pageRows)];
    return at < 0 ? QString() : page->rows.columns[static_cast<size_t>(column) + 1].text(at);
}
