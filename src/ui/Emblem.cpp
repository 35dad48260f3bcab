#include "Emblem.h"

#include "data/Resources.h"

QPixmap emblemPixmap(QSize box) {
    initProgramResources();
    const QPixmap emblem(QStringLiteral(":/emblem.png"));
    return emblem.isNull() ? emblem : emblem.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
