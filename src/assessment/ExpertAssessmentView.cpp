#include "ExpertAssessmentView.h"

#include "AssessmentSteps.h"
#include "ExpertMarksPanel.h"
#include "MarkTally.h"
#include "ProjectList.h"
#include "data/Criteria.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/Assessments.h"
#include "services/ExpertTurn.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbGrid.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/ViewParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

ExpertAssessmentView::ExpertAssessmentView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("sPanel7"), parent), dataModule_(dataModule), session_(session) {
    resize(1024, 692); // until the main window places it
    sDBGrid5 = ProjectList::add(this, QStringLiteral("sDBGrid5"), dataModule.DataSource8,
                                {{"uch.fio", "Ученик", 208},
                                 {"proekt.nam", "Наименование проекта", 236},
                                 {"napr.nam", "Направление", 166},
                                 {"disc.nam", "Базовый предмет", 167},
                                 {"god", "Уч.год", 109, Qt::AlignHCenter},
                                 {"dat", "Дата", 116, Qt::AlignHCenter}});

    ExpertMarksPanel::addCriteria(this, marks_);

    sBitBtn7 =
        ViewParts::iconButton(QStringLiteral("sBitBtn7"), sAlphaImageList1::tick, QStringLiteral("Оценить"), this);
    sBitBtn8 = ViewParts::iconButton(QStringLiteral("sBitBtn8"), sAlphaImageList1::cross_circle,
                                     QStringLiteral("Отменить"), this);
    tally = new MarkTally(marks_, this);
    ExpertMarksPanel::placeButtons(this, sBitBtn7, sBitBtn8, tally);
    connect(sBitBtn7, &QPushButton::clicked, this, &ExpertAssessmentView::sBitBtn7Click);
    connect(sBitBtn8, &QPushButton::clicked, this, &ExpertAssessmentView::sBitBtn8Click);
}

void ExpertAssessmentView::prepare() {
    Dataset* list = dataModule_.ADOQuery11;
    list->close();
    list->open();
    marks_.reset();
}

void ExpertAssessmentView::sBitBtn7Click() {
    guarded(this, [this] {
        Dataset* list = dataModule_.ADOQuery11;
        if (list->currentRow() < 0) {
            MessageBox::information(this, QStringLiteral("Нет проектов для оценки."));
            return;
        }
        const int row = list->currentRow();
        if (!ExpertTurn::awaits(*list, row, session_.id_t)) {
            MessageBox::information(this, sentence({Refusal::AlreadyFirstExpert}));
            return;
        }
        if (!AssessmentSteps::checkAllChosen(this, marks_, QStringLiteral("группа")))
            return;
        const Outcome outcome = Assessments::storeExpertMarks(dataModule_, session_.id_t,
                                                              list->value(QStringLiteral("id")), marks_.params());
        // A project whose first set this expert has just stored stays in the list for another.
        AssessmentSteps::finish(
            this, dataModule_, list, row, outcome,
            [this, list](int next) { return ExpertTurn::awaits(*list, next, session_.id_t); },
            [this] {
                marks_.reset();
                marks_.combo(0)->setFocus(Qt::OtherFocusReason);
            });
    });
}

void ExpertAssessmentView::sBitBtn8Click() {
    closeView();
}
