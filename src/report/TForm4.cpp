#include "TForm4.h"

#include "AgreementInput.h"
#include "DesktopSpreadsheetHandOver.h"
#include "ExpertAgreementWindow.h"
#include "GradeChart.h"
#include "GradeCounts.h"
#include "ProjectHistoryDialog.h"
#include "ReportColumns.h"
#include "ReportFilterBuilder.h"
#include "ReportFilterWords.h"
#include "ReportPaper.h"
#include "ReportWorkbook.h"
#include "SpreadsheetExport.h"
#include "SpreadsheetStaging.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/DivergenceRule.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "widgets/ActionGuard.h"
#include "widgets/CaptionBar.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/DropDownTrigger.h"
#include "widgets/FilterComboBox.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/TaskStrip.h"
#include "widgets/Theme.h"
#include "widgets/TypingPause.h"
#include "widgets/ViewParts.h"
#include "widgets/WaitCursor.h"
#include "widgets/WindowFit.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int designClientWidth = 1047;
constexpr int designClientHeight = 767;
constexpr int bandHeight = 105;
constexpr int inputHeight = 22;
constexpr int designInputWidth = 186;
constexpr int leastInputWidth = 120;
// The grade chart: beside the band from this width on, and never wider than this.
constexpr int chartBesideMinimumWidth = 300;
constexpr int chartMaximumWidth = 520;
constexpr int chartBelowHeight = 112;

// The entries of a filter list: its "any" entry, then the field of every row in dataset order
// (a null value gives an empty entry).
void fillList(QComboBox* list, const QString& any, const Dataset& dataset, const QString& field) {
    const int column = dataset.columnIndex(field);
    if (column < 0)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("%1: поле \"%2\" не найдено").arg(dataset.objectName(), field));
    QStringList entries;
    entries.reserve(dataset.recordCount() + 1);
    entries << any;
    for (int row = 0; row < dataset.recordCount(); ++row)
        entries << dataset.textAt(row, column);
    list->addItems(entries);
}

} // namespace

TForm4::TForm4(TDataModule3& dataModule, QWidget* parent)
    : FramedDialog(QStringLiteral("Отчет"), true, parent), dataModule_(dataModule),
      handOver_(std::make_unique<DesktopSpreadsheetHandOver>()) {
    setObjectName(QStringLiteral("Form4"));
    setModal(true);
    // The design size of the client area where the screen has room; the window may be resized
    // and maximised, and each user finds it as he left it.
    resize(designSize());
    setResizable();

    QWidget* client = clientArea();
    client->setFont(Theme::font(11));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* band = new QWidget(client);
    band->setObjectName(QStringLiteral("FilterBand"));
    band->setAttribute(Qt::WA_StyledBackground); // its rule below is the theme's
    band->setFixedHeight(bandHeight);
    bandRow_ = new QHBoxLayout;
    bandRow_->setSpacing(0);
    bandRow_->addWidget(band, 1);
    layout->addLayout(bandRow_);
    belowBand_ = new QVBoxLayout;
    belowBand_->setSpacing(0);
    layout->addLayout(belowBand_);

    auto* strip = new QWidget(client);
    strip->setObjectName(QStringLiteral("DivergenceStrip"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 3, 16, 3);
    stripRow->setSpacing(16);
    divergentOnly = new QCheckBox(QStringLiteral("только с расхождением"), strip);
    divergentOnly->setObjectName(QStringLiteral("divergentOnly"));
    divergentOnly->setFont(Theme::font(11));
    divergentOnly->setAccessibleName(divergentOnly->text());
    agreementButton = new QPushButton(QStringLiteral("Согласованность экспертов"), strip);
    agreementButton->setObjectName(QStringLiteral("agreementButton"));
    agreementButton->setAccessibleName(agreementButton->text());
    agreementButton->setFont(Theme::font(11));
    divergenceRule = new QLabel(strip);
    divergenceRule->setObjectName(QStringLiteral("divergenceRule"));
    divergenceRule->setFont(Theme::font(11));
    divergenceRule->setWordWrap(true);
    historyButton = new QPushButton(QStringLiteral("История"), strip);
    historyButton->setObjectName(QStringLiteral("historyButton"));
    historyButton->setAccessibleName(historyButton->text());
    historyButton->setAccessibleDescription(QStringLiteral("Журнал изменений проекта, выбранного в отчёте"));
    historyButton->setFont(Theme::font(11));
    stripRow->addWidget(divergentOnly);
    stripRow->addWidget(agreementButton);
    stripRow->addWidget(historyButton);
    stripRow->addWidget(divergenceRule, 1);
    layout->addWidget(strip);
    connect(divergentOnly, &QCheckBox::toggled, this, &TForm4::sDBLookupComboBox1CloseUp);
    connect(agreementButton, &QPushButton::clicked, this, &TForm4::agreementButtonClick);
    connect(historyButton, &QPushButton::clicked, this, &TForm4::historyButtonClick);

    sBitBtn1 = new QPushButton(QStringLiteral("в Excel"), band);
    sBitBtn1->setAccessibleName(sBitBtn1->text());
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    connect(sBitBtn1, &QPushButton::clicked, this, &TForm4::sBitBtn1Click);

    // Paper: the report printed or as PDF under "в Excel"; the protocols right of the lists.
    const auto paperButton = [band](const char* name, const QString& text) {
        auto* button = new QPushButton(text, band);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(text);
        return button;
    };
    printButton = paperButton("printButton", QStringLiteral("Печать…"));
    pdfButton = paperButton("pdfButton", QStringLiteral("PDF…"));
    protocolButton = paperButton("protocolButton", QStringLiteral("Протокол…"));
    protocolsButton = paperButton("protocolsButton", QStringLiteral("Протоколы…"));
    protocolMenu = new QMenu(protocolButton);
    protocolMenu->setObjectName(QStringLiteral("protocolMenu"));
    connect(protocolMenu->addAction(QStringLiteral("&Просмотр и печать…")), &QAction::triggered, this,
            &TForm4::protocolPreviewClick);
    connect(protocolMenu->addAction(QStringLiteral("&Сохранить в PDF…")), &QAction::triggered, this,
            &TForm4::protocolPdfClick);
    protocolButton->setMenu(protocolMenu);
    connect(printButton, &QPushButton::clicked, this, &TForm4::printClick);
    connect(pdfButton, &QPushButton::clicked, this, &TForm4::pdfClick);
    connect(protocolsButton, &QPushButton::clicked, this, &TForm4::protocolsClick);

    Shape1 = new QFrame(band);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedWidth(2);

    sLabel1 = new QLabel(QStringLiteral("Фильтр"), band);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setFont(Theme::font(13, true));

    sEdit1 = new QLineEdit(band);
    namePause_ = new TypingPause(this, [this] { sDBLookupComboBox1CloseUp(); });
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    QLabel* nameLabel = ViewParts::labelFor(QStringLiteral("ФИО"), sEdit1, band, QStringLiteral("sLabel2"));

    sDBLookupComboBox1 = new DbLookupComboBox(QStringLiteral("sDBLookupComboBox1"), band);
    sDBLookupComboBox1->bind(dataModule.DataSource3, QStringLiteral("id"), QStringLiteral("god"));
    sDBLookupComboBox1->setAnyEntry(ReportFilterBuilder::anyYear);
    QLabel* yearLabel =
        ViewParts::labelFor(QStringLiteral("Учебный год"), sDBLookupComboBox1, band, QStringLiteral("sLabel3"));

    sComboBox1 = new FilterComboBox(QStringLiteral("sComboBox1"), band);
    QLabel* tutorLabel =
        ViewParts::labelFor(QStringLiteral("ФИО тьютора"), sComboBox1, band, QStringLiteral("sLabel4"));

    sComboBox2 = new FilterComboBox(QStringLiteral("sComboBox2"), band);
    QLabel* directionLabel =
        ViewParts::labelFor(QStringLiteral("Направление"), sComboBox2, band, QStringLiteral("sLabel5"));

    sComboBox3 = new FilterComboBox(QStringLiteral("sComboBox3"), band);
    QLabel* subjectLabel =
        ViewParts::labelFor(QStringLiteral("Базовая дисциплина"), sComboBox3, band, QStringLiteral("sLabel6"));

    sBitBtn2 = new QPushButton(sAlphaImageList1::icon(sAlphaImageList1::cross_circle),
                               QStringLiteral("сбросить фильтр"), band);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setAccessibleName(sBitBtn2->text());
    sBitBtn2->setIconSize(QSize(16, 16));
    connect(sBitBtn2, &QPushButton::clicked, this, &TForm4::sBitBtn2Click);

    // The band in columns: the paper buttons, a rule, and the filter's two rows of three
    // label-and-box pairs; the boxes narrow down to a least width in a narrow window.
    for (QWidget* input :
         std::initializer_list<QWidget*>{sEdit1, sDBLookupComboBox1, sComboBox1, sComboBox2, sComboBox3}) {
        input->setFixedHeight(inputHeight);
        input->setMinimumWidth(leastInputWidth);
        input->setMaximumWidth(designInputWidth);
    }
    for (QLabel* label : {nameLabel, yearLabel, tutorLabel, directionLabel, subjectLabel})
        label->setFont(Theme::font(13));
    for (QPushButton* button : {sBitBtn1, printButton, pdfButton})
        button->setFixedSize(75, 25);
    for (QPushButton* button : {protocolButton, protocolsButton})
        button->setFixedSize(100, 25);
    sBitBtn2->setFixedSize(113, 39);

    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(16, 0, 14, 0);
    bandLayout->setSpacing(13);
    auto* paperColumn = new QVBoxLayout;
    paperColumn->setContentsMargins(0, 8, 0, 8);
    paperColumn->setSpacing(4);
    for (QPushButton* button : {sBitBtn1, printButton, pdfButton})
        paperColumn->addWidget(button);
    paperColumn->addStretch();
    bandLayout->addLayout(paperColumn);
    bandLayout->addWidget(Shape1);

    auto* filter = new QGridLayout;
    filter->setContentsMargins(0, 8, 0, 6);
    filter->setHorizontalSpacing(8);
    filter->setVerticalSpacing(6);
    filter->addWidget(sLabel1, 0, 0, 1, 2);
    QLabel* labels[2][3] = {{nameLabel, tutorLabel, subjectLabel}, {yearLabel, directionLabel, nullptr}};
    QWidget* inputs[2][3] = {{sEdit1, sComboBox1, sComboBox3}, {sDBLookupComboBox1, sComboBox2, nullptr}};
    for (int row = 0; row < 2; ++row) {
        for (int pair = 0; pair < 3; ++pair) {
            if (!inputs[row][pair])
                continue;
            filter->addWidget(labels[row][pair], row + 1, 3 * pair);
            filter->addWidget(inputs[row][pair], row + 1, 3 * pair + 1);
        }
    }
    // Between the pairs a little more room than between a label and its box.
    filter->setColumnMinimumWidth(2, 5);
    filter->setColumnMinimumWidth(5, 5);
    auto* lastCell = new QHBoxLayout;
    lastCell->setSpacing(4);
    lastCell->addWidget(protocolButton, 0, Qt::AlignBottom);
    lastCell->addWidget(protocolsButton, 0, Qt::AlignBottom);
    lastCell->addStretch();
    lastCell->addWidget(sBitBtn2);
    filter->addLayout(lastCell, 2, 6, 1, 2);
    bandLayout->addLayout(filter);
    bandLayout->addStretch();

    // Enter in the name box must not press a button of the window.
    for (QPushButton* button : {sBitBtn1, sBitBtn2, agreementButton, historyButton, printButton, pdfButton,
                                protocolButton, protocolsButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    sDBGrid1 = new DbGrid(QStringLiteral("sDBGrid1"), client);
    sDBGrid1->setAccessibleName(QStringLiteral("Сводный отчёт"));
    sDBGrid1->bind(dataModule.DataSource9, ReportColumns::all());
    sDBGrid1->setColumnsResizable(true);
    // The titles take the window's small font from the theme (headers otherwise take the larger one).
    // No sorting here: a title click does nothing in this grid.
    layout->addWidget(sDBGrid1, 1);

    exportStrip = new TaskStrip(client);
    exportStrip->setFont(Theme::font(11));
    layout->addWidget(exportStrip);
    // One export at a time; the rest of the window stays in use.
    connect(exportStrip, &TaskStrip::runningChanged, sBitBtn1,
            [this](bool running) { sBitBtn1->setEnabled(!running); });

    filterBand_ = band;
    gradeChart = new GradeChart(client);
    gradeChart->setMaximumWidth(chartMaximumWidth);
    placeGradeChart();

    setTabOrder(sEdit1, sDBLookupComboBox1);
    setTabOrder(sDBLookupComboBox1, sBitBtn1);
    setTabOrder(sBitBtn1, printButton);
    setTabOrder(printButton, pdfButton);
    setTabOrder(pdfButton, sComboBox1);
    setTabOrder(sComboBox1, sComboBox2);
    setTabOrder(sComboBox2, sComboBox3);
    setTabOrder(sComboBox3, protocolButton);
    setTabOrder(protocolButton, protocolsButton);
    setTabOrder(protocolsButton, sBitBtn2);
    setTabOrder(sBitBtn2, gradeChart);
    setTabOrder(gradeChart, divergentOnly);
    setTabOrder(divergentOnly, agreementButton);
    setTabOrder(agreementButton, historyButton);
    setTabOrder(historyButton, sDBGrid1);
    setTabOrder(sDBGrid1, exportStrip->cancelButton());

    // The five triggers of the filter builder: every change of the name's text, and every closing
    // of a list's drop-down part. A list whose entry is changed by keys while closed triggers it
    // too, or the rows would no longer match what the list shows. The year list triggers it only
    // when the user chooses an entry (in the drop-down, by keys or the wheel): opening and closing
    // it changes nothing, so that the rows always match the entry it shows.
    // A long report, searched by the database, is searched once the typing pauses (or at Enter).
    connect(sEdit1, &QLineEdit::textChanged, this,
            [this](const QString& typed) { namePause_->changed(typed, dataModule_.ADOQuery14->isWindowed()); });
    connect(sEdit1, &QLineEdit::returnPressed, namePause_, &TypingPause::flush);
    connect(sDBLookupComboBox1, &DbLookupComboBox::choiceChanged, this, &TForm4::sDBLookupComboBox1CloseUp);
    paper_ = std::make_unique<ReportPaper>(*this, *dataModule.ADOQuery14);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TForm4::helpRequested);
    for (FilterComboBox* list : {sComboBox1, sComboBox2, sComboBox3}) {
        auto* trigger = new DropDownTrigger(list);
        connect(list, &FilterComboBox::closeUp, trigger, &DropDownTrigger::dropDownClosed);
        connect(list, &QComboBox::activated, trigger, &DropDownTrigger::entryChosen);
        connect(trigger, &DropDownTrigger::fired, this, &TForm4::sDBLookupComboBox1CloseUp);
    }
}

TForm4::~TForm4() = default;

void TForm4::setSpreadsheetHandOver(std::unique_ptr<SpreadsheetHandOver> handOver) {
    handOver_ = std::move(handOver);
}

QSize TForm4::designSize() {
    return {designClientWidth + 2, designClientHeight + CaptionBar::height + 2};
}

void TForm4::openReport() {
    prepareReport();
    const QString key = session_ ? WindowPlacement::key(objectName(), session_->id_t) : QString();
    if (key.isEmpty() || !WindowPlacement::restore(this, key)) {
        // Maximised; the design size, where it fits, is the size it returns to.
        WindowFit::setMaximized(this, false);
        WindowFit::fitDesignSize(this, designSize());
        WindowFit::setMaximized(this, true);
    }
    exec();
    if (!key.isEmpty())
        WindowPlacement::save(this, key);
}

void TForm4::showEvent(QShowEvent* event) {
    FramedDialog::showEvent(event);
    sEdit1->setFocus();
}

void TForm4::resizeEvent(QResizeEvent* event) {
    FramedDialog::resizeEvent(event);
    placeGradeChart();
}

void TForm4::placeGradeChart() {
    // Beside the band the chart takes the band's height and the room right of it; below it, a
    // strip of its own, so that it never lies over the grid.
    const bool beside = clientArea()->width() >= designClientWidth + chartBesideMinimumWidth;
    if (gradeChartPlaced_ && beside == gradeChartBeside_)
        return;
    gradeChartPlaced_ = true;
    gradeChartBeside_ = beside;
    bandRow_->removeWidget(gradeChart);
    belowBand_->removeWidget(gradeChart);
    if (beside) {
        // The band takes its design width first, the chart the rest. Neither sets a least width
        // beyond the band's own: the window may be narrowed again (restored from maximised), and
        // the chart then goes below the band.
        filterBand_->setMinimumWidth(0);
        filterBand_->setMaximumWidth(designClientWidth);
        bandRow_->setStretchFactor(filterBand_, 100);
        gradeChart->setMinimumSize(1, bandHeight);
        gradeChart->setMaximumSize(chartMaximumWidth, bandHeight);
        bandRow_->addWidget(gradeChart, 1);
    } else {
        filterBand_->setMinimumWidth(0);
        filterBand_->setMaximumWidth(QWIDGETSIZE_MAX);
        gradeChart->setFixedSize(chartMaximumWidth, chartBelowHeight);
        belowBand_->addWidget(gradeChart, 0, Qt::AlignLeft);
    }
    gradeChart->setPlacement(beside ? GradeChart::Placement::BesideBand : GradeChart::Placement::BelowBand);
    // At once, not at the next turn of the event loop: the window is being resized now.
    clientArea()->layout()->activate();
}

void TForm4::updateGradeChart() {
    gradeChart->setCounts(GradeCounts::of(*dataModule_.ADOQuery14));
}

void TForm4::setYearAny() {
    // Setting the entry in code is no user's choice: it does not run the filter builder.
    const QSignalBlocker block(sDBLookupComboBox1);
    sDBLookupComboBox1->clearChoice();
}

void TForm4::clearDivergentOnly() {
    const QSignalBlocker block(divergentOnly);
    divergentOnly->setChecked(false);
}

void TForm4::clearNameBox() {
    const QSignalBlocker block(sEdit1);
    sEdit1->clear();
    namePause_->cancel();
}

void TForm4::prepareReport() {
    TDataModule3& dm = dataModule_;
    setYearAny();
    for (FilterComboBox* list : {sComboBox1, sComboBox2, sComboBox3})
        list->clear();
    // Every opening starts from all projects with an empty name box, as a reset leaves them, so
    // that the controls always tell the truth about the rows.
    dm.ADOQuery14->setFiltered(false);
    clearNameBox();
    clearDivergentOnly();

    // Before the report is read: a database of an earlier schema has a select of its own.
    QString rule = DivergenceRule::read(dm.engine()).describe();
    if (!dm.hasThirdExpert())
        rule += QStringLiteral(". Третьей экспертизы в этой базе нет: её нужно обновить командой «ocenki-db upgrade».");
    divergenceRule->setText(rule);

    // Read again only when a client (this one included) has changed the database since the last
    // opening; otherwise the rows held are the database's rows, and only the first row is made current.
    for (Dataset* dataset : {dm.ADOQuery14, dm.ADOQuery15, dm.ADOQuery16, dm.ADOQuery17})
        dataset->requeryIfChanged();

    fillList(sComboBox1, ReportFilterBuilder::anyTutor, *dm.ADOQuery15, QStringLiteral("fio"));
    fillList(sComboBox2, ReportFilterBuilder::anyDirection, *dm.ADOQuery16, QStringLiteral("nam"));
    fillList(sComboBox3, ReportFilterBuilder::anySubject, *dm.ADOQuery17, QStringLiteral("nam"));
    for (FilterComboBox* list : {sComboBox1, sComboBox2, sComboBox3})
        list->setCurrentIndex(0);
    updateGradeChart();
}

void TForm4::rebuildFilter() {
    namePause_->cancel(); // the name box's text is in this filter
    Dataset* report = dataModule_.ADOQuery14;
    // A filtered dataset filters anew when its filter changes: one pass over the rows and one
    // reset of the grid, not a pass over all of them in between.
    report->setFilter(
        ReportFilterBuilder::build({sEdit1->text(), sDBLookupComboBox1->keyValue(), sComboBox1->currentText(),
                                    sComboBox2->currentText(), sComboBox3->currentText(), divergentOnly->isChecked()}));
    report->setFiltered(true);
    updateGradeChart();
}

void TForm4::resetFilter() {
    dataModule_.ADOQuery14->setFiltered(false);
    clearNameBox();
    clearDivergentOnly();
    for (FilterComboBox* list : {sComboBox1, sComboBox2, sComboBox3})
        list->setCurrentIndex(0);
    setYearAny();
    updateGradeChart();
}

QString TForm4::filterInWords() const {
    const Dataset* report = dataModule_.ADOQuery14;
    return ReportFilterWords::describe({sEdit1->text(), sDBLookupComboBox1->keyValue(), sComboBox1->currentText(),
                                        sComboBox2->currentText(), sComboBox3->currentText()},
                                       sDBLookupComboBox1->currentText(), report->isFiltered());
}

QString TForm4::filterExpression() const {
    return dataModule_.ADOQuery14->filter().expression();
}

SpreadsheetTable TForm4::stageSpreadsheet() {
    Dataset* report = dataModule_.ADOQuery14;
    SpreadsheetTable table = SpreadsheetStaging::stage(*report, sDBGrid1->tableModel()->columns());
    // The staging has gone through the rows; the grid is left on the last of them.
    if (report->recordCount() > 0)
        report->setCurrentRow(report->recordCount() - 1);
    return table;
}

SpreadsheetWorkbook TForm4::stageWorkbook() {
    Dataset* report = dataModule_.ADOQuery14;
    SpreadsheetWorkbook workbook = ReportWorkbook::stage(*report, sDBGrid1->tableModel()->columns());
    workbook.print = {{SystemTitle::full, filterInWords(), Clock::today().toString(QStringLiteral("dd.MM.yyyy"))},
                      QStringLiteral("Отчет"),
                      session_ ? session_->fio : QString(),
                      QDateTime::currentDateTime()};
    // As with the summary alone, the grid is left on the last row.
    if (report->recordCount() > 0)
        report->setCurrentRow(report->recordCount() - 1);
    return workbook;
}

bool TForm4::isExporting() const {
    return exportStrip->isRunning();
}

bool TForm4::startExport() {
    if (isExporting()) {
        MessageBox::information(this, QStringLiteral("Выгрузка в Excel уже идёт. Дождитесь её окончания или "
                                                     "остановите её кнопкой «Отменить»."));
        return false;
    }
    SpreadsheetWorkbook workbook;
    {
        const WaitCursor::Scoped wait; // while the counts (and a short report's agreement) are made
        workbook = stageWorkbook();
    }
    // Written on a worker from the rows as they are now, while the window stays in use.
    const std::shared_ptr<SpreadsheetHandOver> handOver = handOver_;
    return SpreadsheetExport::start(*exportStrip, handOver, std::move(workbook), dataModule_.ADOQuery14->recordCount(),
                                    [this, handOver](const SpreadsheetExport::Outcome& saved) {
                                        guarded(this, [&] { exportFinished(*handOver, saved); });
                                        Q_EMIT exportEnded(saved.path);
                                    });
}

void TForm4::exportFinished(SpreadsheetHandOver& handOver, const SpreadsheetExport::Outcome& saved) {
    if (saved.unread)
        MessageBox::error(this, QStringLiteral("Отчёт не сохранён: строки отчёта не удалось прочитать из базы "
                                               "данных.\n\n") +
                                    saved.failure);
    else if (!saved.failure.isEmpty())
        MessageBox::error(this, QStringLiteral("Отчёт не сохранён: файл не удалось записать.\n\n") + saved.failure);
    else if (!saved.path.isEmpty() && !handOver.open(saved.path))
        MessageBox::information(this, QStringLiteral("Файл отчёта сохранён: %1. Открыть его не удалось: не найдена "
                                                     "программа для работы с таблицами.")
                                          .arg(QDir::toNativeSeparators(saved.path)));
}

QString TForm4::exportToSpreadsheet() {
    QString saved;
    QEventLoop loop;
    connect(this, &TForm4::exportEnded, &loop, [&](const QString& path) {
        saved = path;
        loop.quit();
    });
    if (startExport())
        loop.exec();
    return saved;
}

void TForm4::done(int result) {
    namePause_->cancel();
    exportStrip->cancelAndWait();
    FramedDialog::done(result);
}

void TForm4::sDBLookupComboBox1CloseUp() {
    guarded(this, [this] { rebuildFilter(); });
}

void TForm4::sBitBtn1Click() {
    guarded(this, [this] { startExport(); });
}

void TForm4::sBitBtn2Click() {
    guarded(this, [this] { resetFilter(); });
}

void TForm4::printClick() {
    guarded(this, [this] { paper_->printReport(); });
}

void TForm4::pdfClick() {
    guarded(this, [this] { paper_->saveReportPdf(); });
}

void TForm4::protocolPreviewClick() {
    guarded(this, [this] { paper_->printProtocol(); });
}

void TForm4::protocolPdfClick() {
    guarded(this, [this] { paper_->saveProtocolPdf(); });
}

void TForm4::protocolsClick() {
    guarded(this, [this] { paper_->saveProtocolsPdf(); });
}

ExpertAgreementWindow* TForm4::prepareAgreement() {
    if (!agreementWindow_) {
        agreementWindow_ = new ExpertAgreementWindow(this);
        agreementWindow_->setPlacement(FramedDialog::Placement::ParentCentre);
    }
    const Dataset& report = *dataModule_.ADOQuery14;
    // A long report's rows are read and tallied while the window shows.
    if (const std::shared_ptr<const RowRuns> runs = AgreementInput::runsOf(report)) {
        agreementWindow_->tally(runs, report.objectName());
        return agreementWindow_;
    }
    const WaitCursor::Scoped wait;
    agreementWindow_->setInput(AgreementInput::fromReport(report));
    return agreementWindow_;
}

void TForm4::setAgreementOffered(bool offered) {
    agreementButton->setVisible(offered);
}

void TForm4::openAgreement() {
    prepareAgreement()->exec();
}

void TForm4::agreementButtonClick() {
    guarded(this, [this] { openAgreement(); });
}

void TForm4::historyButtonClick() {
    guarded(this, [this] { openHistory(); });
}

ProjectHistoryDialog* TForm4::prepareHistory() {
    Dataset* report = dataModule_.ADOQuery14;
    if (report->currentRow() < 0)
        return nullptr;
    if (!historyWindow_)
        historyWindow_ = new ProjectHistoryDialog(dataModule_.engine(), this);
    const QString student = report->text(QStringLiteral("uch.fio"));
    const QString topic = report->text(QStringLiteral("proekt.nam"));
    historyWindow_->showProject(
        report->value(QStringLiteral("id")).toLongLong(),
        student + (topic.isEmpty() ? QString() : QStringLiteral(", «") + topic + QStringLiteral("»")));
    return historyWindow_;
}

void TForm4::openHistory() {
    ProjectHistoryDialog* window = prepareHistory();
    if (!window) {
        MessageBox::information(this, QStringLiteral("В отчёте нет ни одного проекта: история не показана."));
        return;
    }
    window->exec();
}
