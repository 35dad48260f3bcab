#include "TForm4.h"

#include "data/TDataModule3.h"

TForm4::TForm4(TDataModule3& dataModule, QWidget* parent)
    : FramedDialog(QStringLiteral("Отчет"), true, parent), dataModule_(dataModule) {
    setObjectName(QStringLiteral("Form4"));
}

void TForm4::openReport() { exec(); }
