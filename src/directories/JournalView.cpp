#include "JournalView.h"

#include "data/JournalActions.h"
#include "data/TDataModule3.h"
#include "widgets/ActionGuard.h"
#include "widgets/ImageList.h"
#include "widgets/JournalModel.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"
#include "widgets/ViewParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

namespace {

// The columns' widths by design; «Изменения» takes the rest of the row.
constexpr int columnWidths[] = {132, 160, 90, 175, 210};

} // namespace

JournalView::JournalView(TDataModule3& dataModule, QWidget* parent)
    : WorkView(QStringLiteral("JournalView"), parent), dataModule_(dataModule) {
    setAccessibleName(QStringLiteral("Журнал изменений"));
    model_ = new JournalModel(dataModule.engine(), this);
    connect(model_, &JournalModel::readFailed, this,
            [this](const QString& message) { MessageBox::error(this, message); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(8);
    heading = ViewParts::heading(QStringLiteral("Журнал изменений"), this);
    layout->addWidget(heading);
    auto* filters = new QWidget(this);
    buildFilters(filters);
    layout->addWidget(filters);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("JournalGrid"));
    grid->setAccessibleName(QStringLiteral("Записи журнала"));
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    for (int column = 0; column < int(std::size(columnWidths)); ++column)
        grid->setColumnWidth(column, columnWidths[column]);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setMinimumSectionSize(60);
    layout->addWidget(grid, 1);
    // The chosen entry's changes whole: the column shows only their beginning.
    details = new QLabel(this);
    details->setObjectName(QStringLiteral("JournalDetails"));
    details->setTextFormat(Qt::PlainText);
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details->setFixedHeight(3 * details->fontMetrics().lineSpacing() + 4);
    details->setAccessibleName(QStringLiteral("Изменения выбранной записи"));
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        details->setText(current.isValid() ? model_->index(current.row(), 5).data().toString() : QString());
    });
    connect(model_, &QAbstractItemModel::modelReset, details, &QLabel::clear);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(details, 1);
    buttons->addSpacing(8);
    exportButton = new QPushButton(QStringLiteral("Выгрузить в Excel"), this);
    exportButton->setObjectName(QStringLiteral("JournalExport"));
    exportButton->setAccessibleName(exportButton->text());
    exportButton->setAccessibleDescription(QStringLiteral("Сохранить записи, выбранные фильтрами, в книгу Excel"));
    exportButton->setAutoDefault(false);
    exportButton->setFixedHeight(35);
    exportButton->setMinimumWidth(190);
    closeButton = ViewParts::button(QStringLiteral("JournalClose"), QStringLiteral("Закрыть"),
                                    sAlphaImageList1::cross_circle, this);
    buttons->addWidget(exportButton);
    buttons->addSpacing(8);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, &JournalView::exportClick);
    connect(closeButton, &QPushButton::clicked, this, &WorkView::closeView);

    QWidget* order[] = {periodBox,  fromEdit,      toEdit, userBox,      actionBox,
                        searchEdit, projectButton, grid,   exportButton, closeButton};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void JournalView::buildFilters(QWidget* area) {
    auto* filters = new QGridLayout(area);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setHorizontalSpacing(8);
    filters->setVerticalSpacing(6);

    periodBox = new QCheckBox(QStringLiteral("За период"), area);
    periodBox->setObjectName(QStringLiteral("JournalPeriod"));
    periodBox->setAccessibleName(periodBox->text());
    const auto dateEdit = [area](const char* name) {
        auto* edit = new QDateEdit(QDate::currentDate(), area);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setFixedWidth(120);
        edit->setEnabled(false);
        return edit;
    };
    fromEdit = dateEdit("JournalFrom");
    toEdit = dateEdit("JournalTo");
    fromEdit->setDate(QDate::currentDate().addMonths(-1));
    QLabel* fromLabel = ViewParts::labelFor(QStringLiteral("с"), fromEdit, area);
    QLabel* toLabel = ViewParts::labelFor(QStringLiteral("по"), toEdit, area);
    // The date's own entry field takes the focus: it carries the name too.
    for (QDateEdit* edit : {fromEdit, toEdit}) {
        edit->setAccessibleName(edit == fromEdit ? QStringLiteral("Период с") : QStringLiteral("Период по"));
        if (auto* field = edit->findChild<QLineEdit*>())
            field->setAccessibleName(edit->accessibleName());
    }

    userBox = new QComboBox(area);
    userBox->setObjectName(QStringLiteral("JournalUser"));
    userBox->setMinimumWidth(220);
    userBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    userBox->setMinimumContentsLength(22);
    QLabel* userLabel = ViewParts::labelFor(QStringLiteral("Пользователь"), userBox, area);

    actionBox = new QComboBox(area);
    actionBox->setObjectName(QStringLiteral("JournalAction"));
    actionBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    actionBox->setMinimumContentsLength(26);
    actionBox->addItem(QStringLiteral("Все действия"));
    for (const JournalActions::Action& action : JournalActions::all())
        actionBox->addItem(action.title, action.code);
    QLabel* actionLabel = ViewParts::labelFor(QStringLiteral("Действие"), actionBox, area);

    // Esc empties it, as every search box of the program; the journal reads it itself (no dataset).
    searchEdit = new SearchBox(QStringLiteral("JournalSearch"), nullptr, {}, area);
    searchEdit->setPlaceholderText(QStringLiteral("Поиск: пользователь, компьютер, изменения"));
    searchEdit->setMinimumWidth(300);
    QLabel* searchLabel = ViewParts::labelFor(QStringLiteral("Поиск"), searchEdit, area);

    projectButton = new QPushButton(QStringLiteral("Только этот проект"), area);
    projectButton->setObjectName(QStringLiteral("JournalProject"));
    projectButton->setAccessibleName(projectButton->text());
    projectButton->setAccessibleDescription(QStringLiteral("Показать только записи проекта выбранной строки"));
    projectButton->setCheckable(true);
    projectButton->setAutoDefault(false);
    projectLabel = new QLabel(area);
    projectLabel->setObjectName(QStringLiteral("JournalProjectTitle"));
    projectLabel->setTextFormat(Qt::PlainText);
    projectLabel->setMinimumWidth(80);

    auto* period = new QHBoxLayout;
    period->setSpacing(6);
    period->addWidget(periodBox);
    period->addWidget(fromLabel);
    period->addWidget(fromEdit);
    period->addWidget(toLabel);
    period->addWidget(toEdit);
    period->addStretch(1);
    filters->addLayout(period, 0, 0, 1, 2);
    filters->addWidget(userLabel, 0, 2, Qt::AlignRight);
    filters->addWidget(userBox, 0, 3);
    filters->addWidget(searchLabel, 1, 0);
    filters->addWidget(searchEdit, 1, 1);
    filters->addWidget(actionLabel, 1, 2, Qt::AlignRight);
    filters->addWidget(actionBox, 1, 3);
    auto* project = new QHBoxLayout;
    project->addWidget(projectButton);
    project->addWidget(projectLabel, 1);
    filters->addLayout(project, 2, 0, 1, 4);
    filters->setColumnStretch(1, 1);

    // A filter's change reads the journal anew; typing waits for a pause.
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(300);
    connect(searchPause_, &QTimer::timeout, this, &JournalView::apply);
    connect(searchEdit, &QLineEdit::textChanged, searchPause_, qOverload<>(&QTimer::start));
    connect(periodBox, &QCheckBox::toggled, this, [this](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
        apply();
    });
    for (QDateEdit* edit : {fromEdit, toEdit})
        connect(edit, &QDateEdit::dateChanged, this, &JournalView::apply);
    for (QComboBox* box : {userBox, actionBox})
        connect(box, &QComboBox::currentIndexChanged, this, &JournalView::apply);
    connect(projectButton, &QPushButton::clicked, this, &JournalView::projectClick);
}

void JournalView::fillUsers() {
    const QVariant chosen = userBox->currentData();
    userBox->clear();
    userBox->addItem(QStringLiteral("Все пользователи"));
    for (const JournalQuery::User& user : JournalQuery::users(dataModule_.engine()))
        userBox->addItem(user.name, user.id);
    userBox->setCurrentIndex(std::max(0, userBox->findData(chosen)));
}

void JournalView::prepare() {
    // The newest entries and the present users each time the view opens.
    filling_ = true;
    try {
        fillUsers();
    } catch (...) {
        filling_ = false;
        throw;
    }
    filling_ = false;
    grid->scrollToTop();
    model_->setFilter(filter());
}

JournalFilter JournalView::filter() const {
    JournalFilter f;
    if (periodBox->isChecked()) {
        f.from = fromEdit->date();
        f.to = toEdit->date();
    }
    if (userBox->currentData().isValid())
        f.userId = userBox->currentData().toLongLong();
    f.action = actionBox->currentData().toString();
    f.projectId = projectId_;
    f.search = searchEdit->text().trimmed();
    return f;
}

void JournalView::apply() {
    if (filling_ || isHidden()) // a closed view reads when it opens (prepare)
        return;
    searchPause_->stop();
    const JournalFilter wanted = filter();
    if (wanted == model_->filter() && model_->rowCount() > 0)
        return;
    // At the top before the rows go: a list left scrolled to its end would ask for the next page at once.
    grid->scrollToTop();
    guarded(this, [&] { model_->setFilter(wanted); });
}

void JournalView::setProject(std::optional<qint64> id, const QString& title) {
    projectId_ = id;
    projectButton->setChecked(id.has_value());
    projectLabel->setText(id ? title : QString());
    apply();
}

void JournalView::projectClick(bool checked) {
    if (!checked) {
        setProject(std::nullopt);
        return;
    }
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || model_->entry(current.row()).recordTable != QLatin1String("proekt") ||
        !model_->entry(current.row()).recordId) {
        projectButton->setChecked(false);
        MessageBox::information(this, QStringLiteral("Выберите в списке запись о проекте."));
        return;
    }
    const int row = current.row();
    setProject(model_->entry(row).recordId, model_->index(row, 4).data().toString());
}

void JournalView::exportClick() {
    if (!exporter_)
        return;
    // What the controls show, a search still being typed included.
    guarded(this, [this] {
        apply();
        exporter_(this, filter());
    });
}
