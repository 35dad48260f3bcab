#include "MarkChoices.h"

#include "MarkScale.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int comboHeight = 24;
constexpr int rowGap = 14; // between a text of several lines and the next row

} // namespace

int MarkChoices::addRow(QWidget* parent, const Criterion& criterion, const RowGeometry& geometry, int y) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(criterion.comboName);
    combo->setEditable(false);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setAccessibleName(criterion.text);
    MarkScale::fill(combo);

    auto* label = new QLabel(criterion.text, parent);
    label->setObjectName(criterion.comboName + QStringLiteral("Label"));
    label->setWordWrap(true);
    label->setBuddy(combo);
    const int labelHeight = std::max(label->heightForWidth(geometry.labelWidth), label->fontMetrics().height());
    const int height = std::max(labelHeight, comboHeight);
    // Text and drop-down share a middle line, however many lines the text takes.
    label->setGeometry(geometry.labelX, y + (height - labelHeight) / 2, geometry.labelWidth, labelHeight);
    combo->setGeometry(geometry.comboX, y + (height - comboHeight) / 2, geometry.comboWidth, comboHeight);

    rows_.append({criterion, combo});
    return y + std::max(geometry.minPitch, height + rowGap);
}

void MarkChoices::reset() {
    for (const auto& row : rows_)
        row.second->setCurrentIndex(MarkScale::prompt);
}

bool MarkChoices::allChosen() const {
    return std::none_of(rows_.begin(), rows_.end(),
                        [](const auto& row) { return row.second->currentIndex() <= MarkScale::prompt; });
}

Params MarkChoices::params() const {
    Params params;
    for (const auto& row : rows_)
        params.insert(row.first.param, MarkScale::markOf(row.second->currentIndex()));
    return params;
}
