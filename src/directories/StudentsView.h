#pragma once

#include "widgets/WorkView.h"

class DbGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataModule3;

// The students directory: the list of students with their years of birth, adding a student
// and deleting the current one. Works on the shared students list ADOQuery3, which the
// registration view's student lookup shows too.
class StudentsView : public WorkView {
    Q_OBJECT
public:
    StudentsView(TDataModule3& dataModule, QWidget* parent);
    DbGrid* titleSortedGrid() const override { return sDBGrid2; }

    static QString notAddedMessage();

    QLabel* heading;
    DbGrid* sDBGrid2;
    QFrame* sPanel8; // bottom area
    QLineEdit* sEdit4;
    QLineEdit* sEdit5;
    QPushButton* sBitBtn10;
    QPushButton* sBitBtn12;
    QPushButton* sBitBtn3;

public Q_SLOTS:
    void sBitBtn10Click(); // Добавить
    void sBitBtn12Click(); // Удалить
    void sBitBtn3Click();  // Закрыть

private:
    QFrame* buildBottomArea();

    TDataModule3& dataModule_;
};
