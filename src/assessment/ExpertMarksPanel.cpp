#include "ExpertMarksPanel.h"

#include "MarkChoices.h"
#include "MarksArea.h"
#include "ProjectList.h"
#include "data/Criteria.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace ExpertMarksPanel {

namespace {

const RowGeometry rowGeometry{56, 393, 516, 469, 38};
// The group headings stand where they always have, roughly over the middle of the rows.
constexpr int headingX[] = {441, 469};
constexpr int headingHeight = 26;
constexpr int designWidth = 1024;

} // namespace

MarksArea* addCriteria(QWidget* view, MarkChoices& marks, const QString& namePrefix) {
    auto* area = new MarksArea(namePrefix + QStringLiteral("MarksArea"), view);
    QWidget* rows = area->rows();
    const QList<CriteriaGroup>& groups = Criteria::expert();
    int y = 6;
    for (int g = 0; g < groups.size(); ++g) {
        auto* heading = new QLabel(groups[g].caption, rows);
        heading->setObjectName(namePrefix + QStringLiteral("GroupHeading%1").arg(g + 1));
        heading->setProperty("heading", true);
        // Where each group's heading starts; a group beyond those placed takes the last place.
        const int x = headingX[std::min<qsizetype>(g, std::size(headingX) - 1)];
        heading->setGeometry(x, y, designWidth - x - 8, headingHeight);
        y += headingHeight + 6;
        for (Criterion criterion : groups[g].criteria) {
            criterion.comboName = namePrefix + criterion.comboName;
            y = marks.addRow(rows, criterion, groups[g], rowGeometry, y);
        }
        y += 2;
    }
    area->setRowsBottom(y);
    ProjectList::layoutOf(view)->addWidget(area);
    return area;
}

void placeButtons(QWidget* view, QPushButton* assess, QPushButton* cancel, QWidget* tally) {
    const int right = rowGeometry.comboX + rowGeometry.comboWidth;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(rowGeometry.labelX, 6, designWidth - right - 1, 6);
    row->setSpacing(12);
    tally->setMinimumHeight(38);
    row->addWidget(tally, 1);
    for (QPushButton* button : {assess, cancel}) {
        button->setFixedSize(140, 38);
        row->addWidget(button);
    }
    ProjectList::layoutOf(view)->addLayout(row);
}

} // namespace ExpertMarksPanel
