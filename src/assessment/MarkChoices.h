#pragma once

#include "data/Criteria.h"
#include "data/Engine.h"

#include <QList>
#include <utility>

class QComboBox;
class QLabel;
class QWidget;

// Where the rows of an assessment view go: the criterion's wrapped text at the left, its
// drop-down at the right, and the least distance from one row to the next.
struct RowGeometry {
    int labelX;
    int labelWidth;
    int comboX;
    int comboWidth;
    int minPitch;
};

// The mark drop-downs of one assessment view, each with its criterion: built from a criteria
// table, reset, checked and bound to a statement in one place.
class MarkChoices {
public:
    // Builds the row of a criterion at y inside parent and returns the y of the next row.
    int addRow(QWidget* parent, const Criterion& criterion, const RowGeometry& geometry, int y);

    void reset();           // every drop-down back at "Выберите оценку"
    bool allChosen() const; // no drop-down at the prompt
    // Each criterion's parameter with its mark (0, 1 or 2, as an integer).
    Params params() const;

    int size() const { return static_cast<int>(rows_.size()); }
    QComboBox* combo(int index) const { return rows_[index].second; }
    const Criterion& criterion(int index) const { return rows_[index].first; }

private:
    QList<std::pair<Criterion, QComboBox*>> rows_;
};
