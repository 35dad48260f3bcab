#pragma once

#include "widgets/WorkView.h"

class DbGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchBox;
class StudentImportButton;
class TDataModule3;
struct Session;

// The students directory: the list of students with their years of birth, adding a student
// and deleting the current one. Works on the shared students list ADOQuery3, which the
// registration view's student lookup shows too.
class StudentsView : public WorkView {
    Q_OBJECT
public:
    StudentsView(TDataModule3& dataModule, const Session& session, QWidget* parent);
    DbGrid* titleSortedGrid() const override { return sDBGrid2; }

    static QString notAddedMessage();

    QLabel* heading;
    SearchBox* search; // narrows the list by the name
    DbGrid* sDBGrid2;
    QFrame* sPanel8; // bottom area
    QLineEdit* sEdit4;
    QLineEdit* sEdit5;
    QPushButton* sBitBtn10;
    StudentImportButton* importButton; // administrators and heads only
    QPushButton* sBitBtn12;
    QPushButton* sBitBtn3;

public Q_SLOTS:
    void sBitBtn10Click(); // Добавить
    void sBitBtn12Click(); // Удалить
    void sBitBtn3Click();  // Закрыть

private:
    QFrame* buildBottomArea(const Session& session);

    TDataModule3& dataModule_;
    const Session& session_;
};
