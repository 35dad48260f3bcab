#pragma once

#include <QPixmap>
#include <QSize>

// The program's emblem, scaled down to fit the box with its proportions kept.
QPixmap emblemPixmap(QSize box);
