#pragma once

#include <QString>
#include <Qt>

// One column of a data-aware grid: the result field it shows, its title, width and alignment.
struct GridColumn {
    QString field;
    QString title;
    int width;
    Qt::Alignment alignment = Qt::AlignLeft;
};
