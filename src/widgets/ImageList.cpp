#include "ImageList.h"

#include <QStringList>

namespace sAlphaImageList1 {

QString name(int index) {
    static const QStringList names{"information", "cross-circle", "minus-circle", "plus-circle", "question", "tick"};
    return names.value(index);
}

QIcon icon(int index) {
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name(index)));
}

} // namespace sAlphaImageList1
