#include "TutorAssessmentView.h"

#include "AssessmentSteps.h"
#include "MarkTally.h"
#include "MarksArea.h"
#include "ProjectList.h"
#include "data/Criteria.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/Assessments.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbGrid.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/TabCaptions.h"
#include "widgets/Theme.h"
#include "widgets/ViewParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const RowGeometry rowGeometry{40, 246, 300, 469, 40};
constexpr int firstRowY = 16;
constexpr int buttonWidth = 140;
constexpr int buttonHeight = 38;

} // namespace

TutorAssessmentView::TutorAssessmentView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("sPanel6"), parent), dataModule_(dataModule), session_(session) {
    resize(1024, 692); // until the main window places it
    sDBGrid4 = ProjectList::add(this, QStringLiteral("sDBGrid4"), dataModule.DataSource7,
                                {{"proekt.nam", "Наименование проекта", 236},
                                 {"uch.fio", "Ученик", 208},
                                 {"napr.nam", "Направление", 166},
                                 {"disc.nam", "Базовый предмет", 167},
                                 {"god", "Уч.год", 109, Qt::AlignHCenter},
                                 {"dat", "Дата", 116, Qt::AlignHCenter}});

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setAccessibleName(QStringLiteral("Группы критериев"));
    // The four long captions share one row of tabs across the view; in a narrower window each takes
    // two lines, and only where even that does not fit do they scroll.
    sPageControl1->setUsesScrollButtons(true);
    sPageControl1->tabBar()->setFont(Theme::font(12));
    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(7, 6, 7, 0);
    tabsRow->addWidget(sPageControl1);
    ProjectList::layoutOf(this)->addLayout(tabsRow);

    for (const CriteriaGroup& group : Criteria::tutor()) {
        auto* page = new QWidget;
        page->setObjectName(group.name);
        page->setAccessibleName(group.caption);
        auto* area = new MarksArea(group.name + QStringLiteral("Marks"), page);
        int y = firstRowY;
        for (const Criterion& criterion : group.criteria)
            y = marks_.addRow(area->rows(), criterion, group, rowGeometry, y);
        area->setRowsBottom(y);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(area, 1);
        sPageControl1->addTab(page, group.caption);
    }
    new TabCaptions(sPageControl1);

    // Under the tabs, whichever is shown: the tally at the left, the buttons at the right.
    tally = new MarkTally(marks_, this);
    sBitBtn6 =
        ViewParts::iconButton(QStringLiteral("sBitBtn6"), sAlphaImageList1::tick, QStringLiteral("Оценить"), this);
    sBitBtn9 = ViewParts::iconButton(QStringLiteral("sBitBtn9"), sAlphaImageList1::cross_circle,
                                     QStringLiteral("Отменить"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 8);
    buttons->setSpacing(12);
    tally->setMinimumHeight(buttonHeight);
    buttons->addWidget(tally, 1);
    for (QPushButton* button : {sBitBtn6, sBitBtn9}) {
        button->setFixedSize(buttonWidth, buttonHeight);
        buttons->addWidget(button);
    }
    ProjectList::layoutOf(this)->addLayout(buttons);
    connect(sBitBtn6, &QPushButton::clicked, this, &TutorAssessmentView::sBitBtn6Click);
    connect(sBitBtn9, &QPushButton::clicked, this, &TutorAssessmentView::sBitBtn9Click);
}

void TutorAssessmentView::prepare() {
    Dataset* list = dataModule_.ADOQuery9;
    list->close();
    list->setParam(QStringLiteral("p1"), session_.id_t);
    list->open();
    clearForm();
}

void TutorAssessmentView::clearForm() {
    sPageControl1->setCurrentIndex(0);
    marks_.reset();
}

void TutorAssessmentView::sBitBtn6Click() {
    guarded(this, [this] {
        Dataset* list = dataModule_.ADOQuery9;
        if (list->currentRow() < 0) {
            MessageBox::information(this, QStringLiteral("Нет проектов для оценки."));
            return;
        }
        if (!AssessmentSteps::checkAllChosen(this, marks_, QStringLiteral("вкладка"), sPageControl1))
            return;
        const int row = list->currentRow();
        const Outcome outcome = Assessments::storeTutorMarks(dataModule_, session_.id_t,
                                                             list->value(QStringLiteral("id")), marks_.params());
        // Every project left in the list awaits this tutor's assessment.
        AssessmentSteps::finish(
            this, dataModule_, list, row, outcome, [](int) { return true; },
            [this] {
                clearForm();
                marks_.combo(0)->setFocus(Qt::OtherFocusReason);
            });
    });
}

void TutorAssessmentView::sBitBtn9Click() {
    closeView();
}
