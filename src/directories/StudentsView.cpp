#include "StudentsView.h"

#include "app/SignInState.h"
#include "data/TDataModule3.h"

StudentsView::StudentsView(TDataModule3& dataModule, SignInState& state, QWidget* parent)
    : WorkView(QStringLiteral("sPanel4"), parent), dataModule_(dataModule), state_(state) {
    if (QStringLiteral("sPanel4") == QStringLiteral("sPanel5"))
        resize(729, 349);
}
