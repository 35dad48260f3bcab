#include "AssessmentSteps.h"

#include "MarkChoices.h"
#include "data/Dataset.h"
#include "data/TDataModule3.h"
#include "services/Refusal.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"
#include "widgets/WorkView.h"

#include <QComboBox>
#include <QTabWidget>
#include <algorithm>

namespace AssessmentSteps {

namespace {

int nextRow(const Dataset& list, int from, const std::function<bool(int)>& awaits) {
    const int rows = list.recordCount();
    for (int k = 0; k < rows; ++k) {
        const int row = (std::max(from, 0) + k) % rows;
        if (awaits(row))
            return row;
    }
    return -1;
}

} // namespace

bool checkAllChosen(WorkView* view, const MarkChoices& marks, const QString& groupWord, QTabWidget* tabs) {
    QComboBox* first = marks.firstMissing();
    if (!first)
        return true;
    MessageBox::information(view, notAllChosen + QStringLiteral("\nНе оценены критерии: ") +
                                      marks.missingText(groupWord) + QLatin1Char('.'));
    // After the box: it takes the focus while it is open and gives it back when it closes.
    if (tabs)
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->widget(tab)->isAncestorOf(first))
                tabs->setCurrentIndex(tab);
    first->setFocus(Qt::OtherFocusReason);
    return false;
}

void goOn(WorkView* view, TDataModule3& dataModule, Dataset* list, int storedRow,
          const std::function<bool(int row)>& awaits, const std::function<void()>& clearForm) {
    if (!refreshAfterWrite(view, dataModule, list, stored)) {
        view->closeView();
        return;
    }
    const int next = nextRow(*list, storedRow, awaits);
    if (next < 0) {
        view->closeView();
        MessageBox::information(view, stored + QLatin1Char('\n') + listDone);
        return;
    }
    list->setCurrentRow(next);
    clearForm();
    MessageBox::information(view, stored);
}

void finish(WorkView* view, TDataModule3& dataModule, Dataset* list, int storedRow, const Outcome& outcome,
            const std::function<bool(int row)>& awaits, const std::function<void()>& clearForm) {
    if (outcome.done()) {
        goOn(view, dataModule, list, storedRow, awaits, clearForm);
        return;
    }
    view->closeView();
    dataModule.refreshAfterWrite(list);
    view->tellRefusal(outcome);
}

} // namespace AssessmentSteps
