#pragma once

#include "ui/WorkView.h"

class TDataModule3;
struct SignInState;

class RegistrationView : public WorkView {
    Q_OBJECT
public:
    RegistrationView(TDataModule3& dataModule, SignInState& state, QWidget* parent);

private:
    TDataModule3& dataModule_;
    SignInState& state_;
};
