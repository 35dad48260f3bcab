#pragma once

#include "data/JournalNames.h"
#include "data/JournalQuery.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

class Engine;

// The journal's entries that a filter selects, newest first, as a table of the reader's columns
// (JournalChangeText). A page is read when the model is set up and each further page when the
// view asks for more (fetchMore, as the user scrolls), so a journal of a million entries opens as
// fast as one of a hundred. A page that cannot be read ends the list and is told by readFailed().
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    JournalModel(Engine& engine, QObject* parent = nullptr);

    // Reads the first page of the entries `filter` selects; the rows read before go. Throws DbError.
    void setFilter(const JournalFilter& filter);
    const JournalFilter& filter() const { return filter_; }

    // The entry shown in `row`.
    const JournalEntry& entry(int row) const { return rows_[size_t(row)].entry; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    static constexpr int pageSize = 200;

Q_SIGNALS:
    // A further page could not be read (the view asked for it, so nobody else can tell the user).
    void readFailed(const QString& message);

private:
    struct Row {
        JournalEntry entry;
        QStringList texts;
    };
    std::vector<Row> readPage();

    Engine& engine_;
    JournalNames names_;
    JournalFilter filter_;
    std::unique_ptr<JournalQuery> query_;
    std::vector<Row> rows_;
};
