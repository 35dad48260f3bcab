#pragma once

#include "StudentImportPlan.h"
#include "widgets/FramedDialog.h"

class QLabel;
class QPushButton;
class QTableView;
class StudentImportModel;
class TDataModule3;
struct Session;

// The preview of an import: every line of the file with what becomes of it, and nothing stored
// until "Добавить N учеников" is pressed; that adds all accepted lines at once or none.
class StudentImportDialog : public FramedDialog {
    Q_OBJECT
public:
    // The students are added for the signed-in user of `session`, by his roles at that moment.
    StudentImportDialog(TDataModule3& dataModule, const Session& session, const QString& fileName,
                        StudentImportPlan plan, QWidget* parent);

    // "Добавить 1 ученика", "Добавить 2 учеников", "Добавить 21 ученика", …
    static QString addButtonText(int count);

    // The confirmation of a stored import: "Добавлено 5 учеников из файла «класс.csv»."
    static QString storedSentence(int count, const QString& fileName);

    const StudentImportPlan& plan() const;
    int added() const { return added_; }
    // Whether "Добавить" found the signed-in user deleted meanwhile: his session is over.
    bool userGone() const { return userGone_; }

    QLabel* summary;
    QTableView* table;
    QPushButton* addButton;
    QPushButton* cancelButton;

public Q_SLOTS:
    void addClick();

private:
    TDataModule3& dataModule_;
    const Session& session_;
    QString fileName_;
    StudentImportModel* model_; // holds the plan
    int added_ = 0;
    bool userGone_ = false;
    // The key of the request whose outcome is not known yet; empty when the next press is a new one.
    QString requestKey_;
};
