#pragma once

#include <QString>
#include <functional>

class Dataset;
class MarkChoices;
class QTabWidget;
class TDataModule3;
class WorkView;
struct Outcome;

// The steps every assessment view takes around storing a set of marks: the check that each
// criterion has its mark, and the going on to the next project of the list once stored.
namespace AssessmentSteps {

inline const QString notAllChosen = QStringLiteral("Оценены не все критерии. Проверьте!");
inline const QString stored = QStringLiteral("Оценка сохранена.");
inline const QString listDone = QStringLiteral("Все проекты списка оценены.");

// True when every criterion has its mark. Otherwise tells the user which have none (by group
// and number, `groupWord` naming a group as the screen shows it) and puts the keyboard focus on
// the first of them, showing its tab of `tabs` first when there are tabs.
bool checkAllChosen(WorkView* view, const MarkChoices& marks, const QString& groupWord, QTabWidget* tabs = nullptr);

// After a set of marks for the list's row `storedRow` is stored (the transaction over): the list
// re-read, the user told, and the next row from there on (round to the top) that `awaits` makes
// current, the form cleared by `clearForm`. With no such row left the user is told the list is
// done and the view closes; so it does when the list cannot be re-read now (another copy holds the
// database: the user is told it follows by itself).
void goOn(WorkView* view, TDataModule3& dataModule, Dataset* list, int storedRow,
          const std::function<bool(int row)>& awaits, const std::function<void()>& clearForm);

// After a service stored, or refused to store, a set of marks for the list's row `storedRow` (its
// transaction over): stored, goOn(); refused, the view closes, the list is read again and the user
// told why (a user deleted meanwhile then signs in anew).
void finish(WorkView* view, TDataModule3& dataModule, Dataset* list, int storedRow, const Outcome& outcome,
            const std::function<bool(int row)>& awaits, const std::function<void()>& clearForm);

} // namespace AssessmentSteps
