#pragma once

#include "widgets/FramedDialog.h"

#include <QtGlobal>

class Engine;
class JournalModel;
class QLabel;
class QPushButton;
class QTableView;

// "История" of the report window: the journal entries of one project, newest first, read a page at
// a time as the user scrolls (the same model as the journal view).
class ProjectHistoryDialog : public FramedDialog {
    Q_OBJECT
public:
    ProjectHistoryDialog(Engine& engine, QWidget* parent);

    // Reads the first entries of project `id`, named `title` above them. Throws DbError.
    void showProject(qint64 id, const QString& title);

    JournalModel* model() const { return model_; }
    QLabel* projectTitle;
    QTableView* grid;
    QPushButton* closeButton;

private:
    JournalModel* model_;
};
