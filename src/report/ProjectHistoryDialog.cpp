#include "ProjectHistoryDialog.h"

#include "widgets/ImageList.h"
#include "widgets/JournalModel.h"
#include "widgets/MessageBox.h"
#include "widgets/Theme.h"
#include "widgets/ViewParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace {

constexpr int columnWidths[] = {140, 180, 100, 200};
constexpr int recordColumn = 4; // always the project shown above the list

} // namespace

ProjectHistoryDialog::ProjectHistoryDialog(Engine& engine, QWidget* parent)
    : FramedDialog(QStringLiteral("История проекта"), true, parent) {
    setObjectName(QStringLiteral("ProjectHistory"));
    setPlacement(Placement::ParentCentre);
    setDesignClientSize(978, 496);
    model_ = new JournalModel(engine, this);
    connect(model_, &JournalModel::readFailed, this,
            [this](const QString& message) { MessageBox::error(this, message); });

    QWidget* client = clientArea();
    client->setFont(Theme::font(11));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(8);
    projectTitle = new QLabel(client);
    projectTitle->setObjectName(QStringLiteral("ProjectHistoryTitle"));
    projectTitle->setFont(Theme::font(13, true));
    projectTitle->setTextFormat(Qt::PlainText);
    projectTitle->setWordWrap(true);
    layout->addWidget(projectTitle);

    grid = new QTableView(client);
    grid->setObjectName(QStringLiteral("ProjectHistoryGrid"));
    grid->setAccessibleName(QStringLiteral("Записи журнала о проекте"));
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A project has few entries: each shows its changes whole, over as many lines as they take.
    grid->setWordWrap(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    for (int column = 0; column < int(std::size(columnWidths)); ++column)
        grid->setColumnWidth(column, columnWidths[column]);
    grid->setColumnHidden(recordColumn, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(model_, &QAbstractItemModel::modelReset, grid, &QTableView::resizeRowsToContents, Qt::QueuedConnection);
    connect(model_, &QAbstractItemModel::rowsInserted, grid, &QTableView::resizeRowsToContents, Qt::QueuedConnection);
    layout->addWidget(grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    closeButton = ViewParts::button(QStringLiteral("ProjectHistoryClose"), QStringLiteral("Закрыть"),
                                    sAlphaImageList1::cross_circle, client);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(grid, closeButton);
}

void ProjectHistoryDialog::showProject(qint64 id, const QString& title) {
    projectTitle->setText(title);
    JournalFilter filter;
    filter.projectId = id;
    model_->setFilter(filter);
    grid->setFocus();
}
