#include "ExpertAgreementWindow.h"

#include "data/Criteria.h"
#include "data/DbError.h"
#include "data/RowRuns.h"
#include "data/RussianNumbers.h"
#include "widgets/MessageBox.h"
#include "widgets/TaskStrip.h"
#include "widgets/Theme.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

constexpr int clientWidth = 1000;
constexpr int clientHeight = 700;

QTableWidget* makeGrid(const QString& name, const QString& caption, QLabel* label, QWidget* parent) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(caption);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false); // Tab leaves the table for the next control
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setFont(Theme::font(11));
    label->setBuddy(grid);
    return grid;
}

} // namespace

ExpertAgreementWindow::ExpertAgreementWindow(QWidget* parent)
    : FramedDialog(QStringLiteral("Согласованность экспертов"), true, parent) {
    setObjectName(QStringLiteral("ExpertAgreementWindow"));
    setModal(true);
    setDesignClientSize(clientWidth, clientHeight);
    QWidget* client = clientArea();
    client->setFont(Theme::font(11));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(4);

    const QStringList names{"AgreementWhole", "AgreementExperts", "AgreementCriteria"};
    const QList<AgreementTable> empty = AgreementTables::make(ExpertAgreement::compute({}), AgreementInput());
    QHBoxLayout* bottom = nullptr;
    for (int t = 0; t < empty.size(); ++t) {
        auto* caption = new QLabel(empty[t].caption, client);
        caption->setObjectName(names[t] + QStringLiteral("Caption"));
        caption->setFont(Theme::font(13, true));
        caption->setWordWrap(true);
        QTableWidget* grid = makeGrid(names[t], empty[t].caption, caption, client);
        grids << grid;
        if (t < 2) {
            layout->addWidget(caption);
            layout->addWidget(grid, t == 1 ? 1 : 0);
        } else {
            // The criteria's table with the chart of the same figures beside it.
            bottom = new QHBoxLayout;
            auto* left = new QVBoxLayout;
            left->addWidget(caption);
            left->addWidget(grid);
            bottom->addLayout(left, 3);
            layout->addLayout(bottom);
        }
    }
    // The whole and the criteria show every row where the window has room; the experts' table
    // takes the rest. On a smaller screen every table scrolls, none below a few rows.
    for (QTableWidget* grid : {grids[0], grids[2]})
        grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    for (QTableWidget* grid : grids)
        grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 3 + grid->fontMetrics().height() + 16 +
                               2 * grid->frameWidth());

    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(QStringLiteral("Расхождения по критериям"));
    chart->setTitleFont(Theme::font(11, true));
    different_ = new QBarSet(QStringLiteral("оценки различаются"));
    opposite_ = new QBarSet(QStringLiteral("оценки 0 и 2"));
    auto* series = new QBarSeries;
    series->append(different_);
    series->append(opposite_);
    chart->addSeries(series);
    auto* criteria = new QBarCategoryAxis;
    const int firstNumber = static_cast<int>(Criteria::tutorColumns().size()) + 1;
    for (int k = 0; k < ExpertAgreement::criteriaCount; ++k) {
        criteria->append(QString::number(firstNumber + k));
        different_->append(0);
        opposite_->append(0);
    }
    criteria->setLabelsFont(Theme::font(11));
    chart->addAxis(criteria, Qt::AlignBottom);
    series->attachAxis(criteria);
    auto* shares = new QValueAxis;
    shares->setRange(0, 100);
    shares->setLabelFormat(QStringLiteral("%d%"));
    shares->setLabelsFont(Theme::font(11));
    chart->addAxis(shares, Qt::AlignLeft);
    series->attachAxis(shares);
    chart->legend()->setFont(Theme::font(11));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A frame around the chart is the keyboard's stop, read by its description: the chart's own
    // widgets take no focus.
    criteriaChart = new QFrame(client);
    criteriaChart->setObjectName(QStringLiteral("AgreementCriteriaChart"));
    criteriaChart->setAccessibleName(chart->title());
    criteriaChart->setFocusPolicy(Qt::TabFocus);
    auto* chartLayout = new QVBoxLayout(criteriaChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QChartView(chart, criteriaChart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    for (QWidget* part : view->findChildren<QWidget*>())
        part->setFocusPolicy(Qt::NoFocus);
    chartLayout->addWidget(view);
    bottom->addWidget(criteriaChart, 2);

    reading = new TaskStrip(client);
    layout->addWidget(reading);
    connect(reading, &TaskStrip::runningChanged, this, [this](bool running) {
        for (QTableWidget* grid : grids)
            grid->setEnabled(!running);
    });

    setInput(AgreementInput());
}

void ExpertAgreementWindow::setInput(const AgreementInput& input) {
    const ExpertAgreement::Result result = input.marks.result();
    tables_ = AgreementTables::make(result, input);
    for (int t = 0; t < tables_.size(); ++t) {
        const AgreementTable& table = tables_[t];
        QTableWidget* grid = grids[t];
        grid->clear();
        grid->setColumnCount(static_cast<int>(table.titles.size()));
        grid->setHorizontalHeaderLabels(table.titles);
        grid->setRowCount(static_cast<int>(table.rows.size()));
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const auto& row = table.rows[static_cast<size_t>(r)];
                const SpreadsheetCell cell =
                    static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : SpreadsheetCell{};
                auto* item = new QTableWidgetItem(AgreementTables::text(cell));
                if (cell.kind == SpreadsheetCell::Kind::Number)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(r, c, item);
            }
        grid->resizeColumnsToContents();
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    QStringList description;
    for (int k = 0; k < ExpertAgreement::criteriaCount; ++k) {
        const ExpertAgreement::CriterionFigures& figures = result.criteria[static_cast<size_t>(k)];
        different_->replace(k, 100.0 * figures.differentShare);
        opposite_->replace(k, 100.0 * figures.oppositeShare);
        description << QStringLiteral("критерий %1: различаются %2%, 0 и 2 %3%")
                           .arg(AgreementTables::text(tables_[2].rows[static_cast<size_t>(k)][0]).section('.', 0, 0))
                           .arg(qRound(100.0 * figures.differentShare))
                           .arg(qRound(100.0 * figures.oppositeShare));
    }
    criteriaChart->setAccessibleDescription(description.join(QStringLiteral("; ")));
    criteriaChart->setToolTip(description.join(QLatin1Char('\n')));
}

bool ExpertAgreementWindow::isTallying() const {
    return reading->isRunning();
}

void ExpertAgreementWindow::tally(std::shared_ptr<const RowRuns> runs, const QString& listName) {
    reading->cancelAndWait();
    // Until every row is read the tables show their rows' names and no figure.
    setInput(AgreementInput());
    for (QTableWidget* grid : grids)
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                if (QTableWidgetItem* item = grid->item(r, c))
                    item->setText(QString());
    const int total = runs->count();
    BackgroundTask::Steps steps{windowTitle(), total, [total](int done) {
                                    return QStringLiteral("Прочитано %1 из %2")
                                        .arg(RussianNumbers::grouped(done), RussianNumbers::grouped(total));
                                }};
    auto tallied = std::make_shared<AgreementInput>();
    struct Stopped {};
    reading->start(
        steps,
        [runs = std::move(runs), listName, tallied](TaskProgress& progress) {
            int done = 0;
            try {
                *tallied = AgreementInput::fromRuns(runs, listName, [&](int rows) {
                    progress.setDone(done += rows);
                    if (progress.cancelled())
                        throw Stopped();
                });
            } catch (const Stopped&) {
                return false;
            }
            return true;
        },
        [this, tallied](BackgroundTask::Outcome outcome, const std::exception_ptr& failure) {
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const DbError& error) {
                    MessageBox::error(this, QStringLiteral("Согласованность не посчитана: строки отчёта не удалось "
                                                           "прочитать из базы данных.\n\n") +
                                                error.message(DbError::Reader::User));
                } catch (const std::exception& error) {
                    MessageBox::error(
                        this,
                        QStringLiteral("Согласованность не посчитана: %1").arg(QString::fromLocal8Bit(error.what())));
                } catch (...) {
                    MessageBox::error(this, QStringLiteral("Согласованность не посчитана: неизвестная ошибка."));
                }
                return;
            }
            if (outcome == BackgroundTask::Outcome::Finished)
                setInput(*tallied);
            else if (!closing_)
                reject(); // "Отменить": without every row there is nothing to show
        });
}

void ExpertAgreementWindow::done(int result) {
    closing_ = true;
    reading->cancelAndWait();
    closing_ = false;
    FramedDialog::done(result);
}
