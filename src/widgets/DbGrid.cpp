#include "DbGrid.h"

#include "ActionGuard.h"
#include "CellDelegate.h"
#include "DatasetTableModel.h"
#include "MessageBox.h"
#include "data/DataSource.h"

#include <QHeaderView>
#include <algorithm>

DbGrid::DbGrid(const QString& name, QWidget* parent) : QTableView(parent) {
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    setItemDelegate(new CellDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = fieldOfColumn(column);
        if (!field.isEmpty())
            Q_EMIT titleClicked(field);
    });
}

void DbGrid::bind(DataSource* source, const QList<GridColumn>& columns) {
    source_ = source;
    model_ = new DatasetTableModel(source->dataset(), columns, this);
    setModel(model_);
    // A column is as wide as its table says, or as its title needs, so that no title is cut.
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, std::max(columns[c].width, horizontalHeader()->sectionSizeHint(c)));

    Dataset* dataset = source->dataset();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, dataset](const QModelIndex& current) {
                if (following_ || !current.isValid())
                    return;
                // Moving to another row writes a pending card edit; if that fails the grid goes back.
                if (!guarded(this, [&] { dataset->setCurrentRow(current.row()); }))
                    selectCurrentRow();
            });
    connect(dataset, &Dataset::currentRowChanged, this, &DbGrid::selectCurrentRow);
    connect(dataset, &Dataset::pageReadFailed, this, [this](const DbError& error) {
        MessageBox::error(this, QStringLiteral("Не удалось прочитать строки списка: они показаны пустыми и будут "
                                               "прочитаны заново, когда список обновится (после поиска, сортировки "
                                               "или возврата к списку).\n\n") +
                                    userMessage(error));
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::selectCurrentRow);
    selectCurrentRow();
}

void DbGrid::setColumnsResizable(bool resizable) {
    horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

QString DbGrid::fieldOfColumn(int column) const {
    return model_ && column >= 0 && column < model_->columns().size() ? model_->columns()[column].field : QString();
}

void DbGrid::selectCurrentRow() {
    if (!model_)
        return;
    following_ = true;
    const int row = source_->dataset()->currentRow();
    if (row >= 0 && row < model_->rowCount()) {
        // The column the user stands in is kept, so a wide grid does not jump back to its start.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = model_->index(row, column);
        // A reset tells twice (the rows, then the current row): the second time there is nothing to do.
        if (index != currentIndex() || !selectionModel()->isRowSelected(row, QModelIndex())) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    } else {
        selectionModel()->clear();
    }
    following_ = false;
}
