#pragma once

#include "ui/WorkView.h"

class TDataModule3;
struct SignInState;

class UsersView : public WorkView {
    Q_OBJECT
public:
    UsersView(TDataModule3& dataModule, SignInState& state, QWidget* parent);

private:
    TDataModule3& dataModule_;
    SignInState& state_;
};
