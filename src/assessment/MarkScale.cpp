#include "MarkScale.h"

#include <QComboBox>

namespace MarkScale {

const QStringList& items() {
    static const QStringList list{
        QStringLiteral("Выберите оценку"),
        QStringLiteral("0 - Содержание не раскрыто или имеются значительные недостатки"),
        QStringLiteral("1 - Имеется 1-2 замечания (недостатка)"),
        QStringLiteral("2 - Содержание критерия раскрыто полностью"),
    };
    return list;
}

void fill(QComboBox* combo) {
    combo->clear();
    combo->addItems(items());
    combo->setCurrentIndex(prompt);
}

} // namespace MarkScale
