#include "JournalModel.h"

#include "ActionGuard.h"
#include "data/DbError.h"
#include "data/JournalChangeText.h"

#include <iterator>

JournalModel::JournalModel(Engine& engine, QObject* parent)
    : QAbstractTableModel(parent), engine_(engine), names_(engine) {}

void JournalModel::setFilter(const JournalFilter& filter) {
    beginResetModel();
    filter_ = filter;
    rows_.clear();
    // Names read anew: a user renamed since the last opening shows his present name.
    names_.clear();
    query_ = std::make_unique<JournalQuery>(engine_, filter, pageSize);
    try {
        rows_ = readPage();
    } catch (...) {
        query_.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

std::vector<JournalModel::Row> JournalModel::readPage() {
    const QList<JournalEntry> page = query_->nextPage();
    names_.prefetch(page);
    const JournalChangeText::NameOf nameOf = [this](const QString& table, qint64 id) { return names_.of(table, id); };
    std::vector<Row> rows;
    rows.reserve(size_t(page.size()));
    for (const JournalEntry& entry : page)
        rows.push_back({entry, JournalChangeText::rowTexts(entry, nameOf)});
    return rows;
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(JournalChangeText::columnTitles().size());
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return rows_[size_t(index.row())].texts.value(index.column());
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return JournalChangeText::columnTitles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && query_ && !query_->atEnd();
}

void JournalModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The rows are read before they are announced: a failed read adds none.
    std::vector<Row> added;
    try {
        added = readPage();
    } catch (const DbError& error) {
        query_.reset();
        Q_EMIT readFailed(userMessage(error));
        return;
    }
    if (added.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(added.size()) - 1);
    std::move(added.begin(), added.end(), std::back_inserter(rows_));
    endInsertRows();
}
