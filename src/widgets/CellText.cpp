#include "CellText.h"

#include <QDate>

QString cellText(const QVariant& value, const QString& field, const QLocale& locale) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        break;
    }
    if (field == QLatin1String("dat")) {
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (date.isValid())
            return date.toString(QStringLiteral("dd.MM.yyyy"));
    }
    return value.toString();
}
