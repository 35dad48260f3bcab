#pragma once

#include "ui/FramedDialog.h"

class TDataModule3;

// The summary report window.
class TForm4 : public FramedDialog {
    Q_OBJECT
public:
    TForm4(TDataModule3& dataModule, QWidget* parent);

    // Prepares the window (re-reads the report and the filter lists) and shows it modally.
    void openReport();

private:
    TDataModule3& dataModule_;
};
