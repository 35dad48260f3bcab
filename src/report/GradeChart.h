#pragma once

#include "GradeCounts.h"

#include <QFrame>

class QBarCategoryAxis;
class QBarSet;
class QChartView;
class QLabel;
class QValueAxis;

// The grade picture of the report window: a small bar chart of how many of the shown projects
// have each grade and how many none, the counts written on the bars. The same counts are the
// widget's accessible description and tooltip, so that a screen reader reads them as text.
class GradeChart : public QFrame {
    Q_OBJECT
public:
    explicit GradeChart(QWidget* parent);

    // Where the window puts it; the style sheet draws its rule on the side that meets the band.
    enum class Placement { BesideBand, BelowBand };
    void setPlacement(Placement placement);

    // Shows these counts; the bars, their numbers and the texts change at once.
    void setCounts(const GradeCounts& counts);
    const GradeCounts& counts() const { return counts_; }

    // The number written on the bar of a category, as the chart shows it.
    QString barLabel(int category) const;

    QLabel* heading;
    QLabel* total;
    QChartView* chartView;

private:
    static int barOf(int category);

    GradeCounts counts_;
    QBarSet* bars_;
    QValueAxis* heights_;
};
