#include "ExpertAssessmentView.h"

#include "app/SignInState.h"
#include "data/TDataModule3.h"

ExpertAssessmentView::ExpertAssessmentView(TDataModule3& dataModule, SignInState& state, QWidget* parent)
    : WorkView(QStringLiteral("sPanel7"), parent), dataModule_(dataModule), state_(state) {
    if (QStringLiteral("sPanel7") == QStringLiteral("sPanel5"))
        resize(729, 349);
}
