#include "TutorAssessmentView.h"

#include "app/SignInState.h"
#include "data/TDataModule3.h"

TutorAssessmentView::TutorAssessmentView(TDataModule3& dataModule, SignInState& state, QWidget* parent)
    : WorkView(QStringLiteral("sPanel6"), parent), dataModule_(dataModule), state_(state) {
    if (QStringLiteral("sPanel6") == QStringLiteral("sPanel5"))
        resize(729, 349);
}
