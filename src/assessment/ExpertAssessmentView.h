#pragma once

#include "ui/WorkView.h"

class TDataModule3;
struct SignInState;

class ExpertAssessmentView : public WorkView {
    Q_OBJECT
public:
    ExpertAssessmentView(TDataModule3& dataModule, SignInState& state, QWidget* parent);

private:
    TDataModule3& dataModule_;
    SignInState& state_;
};
