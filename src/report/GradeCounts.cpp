#include "GradeCounts.h"

#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/RussianPlural.h"

#include <QStringList>
#include <numeric>

QString GradeCounts::label(int category) {
    switch (category) {
    case Five:
        return QStringLiteral("5");
    case Four:
        return QStringLiteral("4");
    case Three:
        return QStringLiteral("3");
    case Two:
        return QStringLiteral("2");
    default:
        return QStringLiteral("не оценено");
    }
}

GradeCounts GradeCounts::of(const Dataset& report) {
    GradeCounts counts;
    if (!report.isOpen())
        return counts;
    const int column = report.columnIndex(QStringLiteral("oc1"));
    if (column < 0)
        throw DbError(DbError::Kind::General, QStringLiteral("%1: поле \"oc1\" не найдено").arg(report.objectName()));
    if (report.isWindowed()) {
        for (const auto& [value, count] : report.countValues(QStringLiteral("oc1")))
            counts.add(value.isNull() ? QString() : value.toString(), count);
        return counts;
    }
    const int rows = report.recordCount();
    for (int row = 0; row < rows; ++row)
        counts.add(report.textAt(row, column));
    return counts;
}

void GradeCounts::add(QStringView grade, int count) {
    int category = Unassessed;
    if (grade.size() == 1) {
        switch (grade.front().unicode()) {
        case u'5':
            category = Five;
            break;
        case u'4':
            category = Four;
            break;
        case u'3':
            category = Three;
            break;
        case u'2':
            category = Two;
            break;
        default:
            break;
        }
    }
    counts_[static_cast<size_t>(category)] += count;
}

int GradeCounts::total() const {
    return std::accumulate(counts_.begin(), counts_.end(), 0);
}

QString GradeCounts::text() const {
    QStringList parts;
    for (int category = 0; category < categoryCount; ++category)
        parts << QStringLiteral("%1 — %2").arg(label(category)).arg(count(category));
    return parts.join(QStringLiteral(", ")) + QStringLiteral("; всего ") + projects(total());
}

QString GradeCounts::projects(int count) {
    return RussianPlural::count(count, QStringLiteral("проект"), QStringLiteral("проекта"), QStringLiteral("проектов"));
}
