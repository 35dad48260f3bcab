#pragma once

#include "widgets/FramedDialog.h"

class QLabel;

// The About window: emblem, title, the developer's and the consultant's contacts with mail links.
class TForm5 : public FramedDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent);

    QLabel* Image1;
    QLabel* sLabelFX1;
    QLabel* sWebLabel1;
    QLabel* sWebLabel2;
};
