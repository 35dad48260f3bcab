#include "Emblem.h"

QPixmap emblemPixmap(QSize box) {
    const QPixmap emblem(QStringLiteral(":/emblem.png"));
    return emblem.isNull() ? emblem : emblem.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
