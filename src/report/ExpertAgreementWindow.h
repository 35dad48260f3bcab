#pragma once

#include "AgreementTables.h"
#include "widgets/FramedDialog.h"

#include <QList>
#include <memory>

class QBarSet;
class QFrame;
class QLabel;
class QTableWidget;
class QValueAxis;
class RowRuns;
class TaskStrip;

// "Согласованность экспертов", for heads, opened from the report window: how far the two experts
// of the shown projects agree, as three tables (the whole, each expert, each criterion) and a small
// chart of how often the experts differ on each criterion.
class ExpertAgreementWindow : public FramedDialog {
    Q_OBJECT
public:
    explicit ExpertAgreementWindow(QWidget* parent);

    // Shows the agreement of these projects' experts.
    void setInput(const AgreementInput& input);
    // The same for a long report's rows, read a run at a time (`runs` of AgreementInput::fields(),
    // of the list named `listName`) and tallied on a worker while the window is in use: a strip at
    // its foot tells how far the reading has come, its "Отменить" closes the window, and the
    // tables show the agreement once every row is read. A failed read is told, the tables left empty.
    void tally(std::shared_ptr<const RowRuns> runs, const QString& listName);
    bool isTallying() const;
    TaskStrip* reading;

    void done(int result) override;

    const QList<AgreementTable>& tables() const { return tables_; }
    // The tables as shown: the whole, the experts, the criteria.
    QList<QTableWidget*> grids;
    QFrame* criteriaChart;

private:
    QList<AgreementTable> tables_;
    bool closing_ = false;
    QBarSet* different_;
    QBarSet* opposite_;
};
