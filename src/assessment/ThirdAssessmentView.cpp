#include "ThirdAssessmentView.h"

#include "AssessmentSteps.h"
#include "ExpertMarksPanel.h"
#include "MarkTally.h"
#include "MarksArea.h"
#include "ProjectList.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/Assessments.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbGrid.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/ViewParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

ThirdAssessmentView::ThirdAssessmentView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("thirdAssessmentView"), parent), dataModule_(dataModule), session_(session) {
    resize(1024, 692); // until the main window places it
    thirdExpertGrid = ProjectList::add(this, QStringLiteral("thirdExpertGrid"), dataModule.thirdExpertSource,
                                       {{"uch.fio", "Ученик", 208},
                                        {"proekt.nam", "Наименование проекта", 236},
                                        {"napr.nam", "Направление", 166},
                                        {"disc.nam", "Базовый предмет", 167},
                                        {"god", "Уч.год", 109, Qt::AlignHCenter},
                                        {"dat", "Дата", 116, Qt::AlignHCenter}},
                                       QStringLiteral("Третья экспертиза"));
    MarksArea* area = ExpertMarksPanel::addCriteria(this, marks_, QStringLiteral("third"));

    assessButton = ViewParts::iconButton(QStringLiteral("thirdAssessButton"), sAlphaImageList1::tick,
                                         QStringLiteral("Оценить"), this);
    cancelButton = ViewParts::iconButton(QStringLiteral("thirdCancelButton"), sAlphaImageList1::cross_circle,
                                         QStringLiteral("Отменить"), this);
    tally = new MarkTally(marks_, this);
    ExpertMarksPanel::placeButtons(this, assessButton, cancelButton, tally);
    connect(assessButton, &QPushButton::clicked, this, &ThirdAssessmentView::assessButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &WorkView::closeView);

    upgradeNotice = new QLabel(
        QStringLiteral("Третьей экспертизы в этой базе данных ещё нет: она создана прежней версией программы. "
                       "Попросите администратора обновить её командой «ocenki-db upgrade»."),
        area->rows());
    upgradeNotice->setObjectName(QStringLiteral("upgradeNotice"));
    upgradeNotice->setWordWrap(true);
    upgradeNotice->setGeometry(56, 0, 848, 60); // within the narrowest window
    upgradeNotice->hide();
}

void ThirdAssessmentView::showUpgradeNotice(bool shown) {
    // Without the third expert's columns there is nothing to choose nor to store; the notice stands
    // where the criteria would.
    upgradeNotice->setVisible(shown);
    for (QLabel* part : findChildren<QLabel*>())
        if (part->objectName().startsWith(QLatin1String("thirdsComboBox")) ||
            part->objectName().startsWith(QLatin1String("thirdGroupHeading")))
            part->setVisible(!shown);
    for (int k = 0; k < marks_.size(); ++k)
        marks_.combo(k)->setVisible(!shown);
    tally->setVisible(!shown);
    thirdExpertGrid->setEnabled(!shown);
    assessButton->setEnabled(!shown);
}

void ThirdAssessmentView::prepare() {
    marks_.reset();
    showUpgradeNotice(!dataModule_.hasThirdExpert());
    if (!dataModule_.hasThirdExpert())
        return;
    Dataset* list = dataModule_.thirdExpertProjects;
    list->close();
    list->setParam(QStringLiteral("p1"), session_.id_t);
    list->open();
}

void ThirdAssessmentView::assessButtonClick() {
    guarded(this, [this] {
        Dataset* list = dataModule_.thirdExpertProjects;
        if (!dataModule_.hasThirdExpert() || list->currentRow() < 0) {
            MessageBox::information(this, QStringLiteral("Нет проектов для третьей экспертизы."));
            return;
        }
        if (!AssessmentSteps::checkAllChosen(this, marks_, QStringLiteral("группа")))
            return;
        const int row = list->currentRow();
        const Outcome outcome = Assessments::storeThirdExpertMarks(dataModule_, session_.id_t,
                                                                   list->value(QStringLiteral("id")), marks_.params());
        // Every project left in the list awaits this expert.
        AssessmentSteps::finish(
            this, dataModule_, list, row, outcome, [](int) { return true; },
            [this] {
                marks_.reset();
                marks_.combo(0)->setFocus(Qt::OtherFocusReason);
            });
    });
}
