#include "RegistrationView.h"

#include "app/SignInState.h"
#include "data/TDataModule3.h"

RegistrationView::RegistrationView(TDataModule3& dataModule, SignInState& state, QWidget* parent)
    : WorkView(QStringLiteral("sPanel5"), parent), dataModule_(dataModule), state_(state) {
    if (QStringLiteral("sPanel5") == QStringLiteral("sPanel5"))
        resize(729, 349);
}
