#include "UsersView.h"

#include "app/SignInState.h"
#include "data/TDataModule3.h"

UsersView::UsersView(TDataModule3& dataModule, SignInState& state, QWidget* parent)
    : WorkView(QStringLiteral("sPanel1"), parent), dataModule_(dataModule), state_(state) {
    if (QStringLiteral("sPanel1") == QStringLiteral("sPanel5"))
        resize(729, 349);
}
