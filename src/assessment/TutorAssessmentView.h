#pragma once

#include "ui/WorkView.h"

class TDataModule3;
struct SignInState;

class TutorAssessmentView : public WorkView {
    Q_OBJECT
public:
    TutorAssessmentView(TDataModule3& dataModule, SignInState& state, QWidget* parent);

private:
    TDataModule3& dataModule_;
    SignInState& state_;
};
