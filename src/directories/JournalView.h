#pragma once

#include "data/JournalQuery.h"
#include "widgets/WorkView.h"

#include <functional>

class JournalModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class SearchBox;
class TDataModule3;

// "Журнал изменений": who changed what and when, newest first, read a page at a time as the user
// scrolls. Filters by period, user, action and project, and a search in the user's name, the
// computer and the changes; "Выгрузить в Excel" hands what the filters select to the spreadsheet
// export the main window gives (setExporter). Who may open it is the menu's rule (RoleMenus).
class JournalView : public WorkView {
    Q_OBJECT
public:
    JournalView(TDataModule3& dataModule, QWidget* parent);

    // Saves the entries `filter` selects as a workbook; the view's parent window is given for the
    // progress and the messages.
    using Exporter = std::function<void(QWidget* parent, const JournalFilter& filter)>;
    void setExporter(Exporter exporter) { exporter_ = std::move(exporter); }

    void prepare() override;

    // Shows only the entries of the project `id` (named `title` above the list), or of every
    // record again when `id` is empty.
    void setProject(std::optional<qint64> id, const QString& title = QString());

    // The filter the controls set now.
    JournalFilter filter() const;
    JournalModel* model() const { return model_; }

    QLabel* heading;
    QCheckBox* periodBox; // "За период"
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    QComboBox* userBox;
    QComboBox* actionBox;
    SearchBox* searchEdit;
    QPushButton* projectButton; // "Только этот проект": the project of the chosen entry
    QLabel* projectLabel;
    QTableView* grid;
    QLabel* details; // the chosen entry's changes, whole
    QPushButton* exportButton;
    QPushButton* closeButton;

public Q_SLOTS:
    void exportClick();
    void projectClick(bool checked);

private:
    void buildFilters(QWidget* area);
    void fillUsers();
    void apply();

    TDataModule3& dataModule_;
    JournalModel* model_;
    QTimer* searchPause_;
    std::optional<qint64> projectId_;
    Exporter exporter_;
    bool filling_ = false; // the controls are being set: no reading for each of them
};
