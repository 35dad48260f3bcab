#pragma once

#include "MarkChoices.h"
#include "widgets/WorkView.h"

class DbGrid;
class MarkTally;
class QPushButton;
class TDataModule3;
struct Session;

// The expert's assessment (sPanel7): every project that has its tutor's assessment and lacks an
// expert's, and the 10 criteria in two groups. The first expert to store his marks fills the
// first set; a second, different expert fills the second. A stored set goes on to the next project
// that awaits this expert.
class ExpertAssessmentView : public WorkView {
    Q_OBJECT
public:
    ExpertAssessmentView(TDataModule3& dataModule, const Session& session, QWidget* parent);
    DbGrid* titleSortedGrid() const override { return sDBGrid5; }

    // Re-reads the list and resets every choice.
    void prepare() override;

    const MarkChoices& marks() const { return marks_; }

    DbGrid* sDBGrid5;
    QPushButton* sBitBtn7; // "Оценить"
    QPushButton* sBitBtn8; // "Отменить"
    MarkTally* tally;

public Q_SLOTS:
    void sBitBtn7Click();
    void sBitBtn8Click();

private:
    TDataModule3& dataModule_;
    const Session& session_;
    MarkChoices marks_;
};
