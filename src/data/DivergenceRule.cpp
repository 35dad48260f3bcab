#include "DivergenceRule.h"

#include "Criteria.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "RussianPlural.h"
#include "SettingsTable.h"

#include <QStringList>
#include <cstdlib>

namespace {

const QString sumKey = QStringLiteral("divergence.sum");
const QString criteriaKey = QStringLiteral("divergence.criteria");
constexpr int firstVersion = 3;

int stored(const QHash<QString, QString>& settings, const QString& key, int fallback, int maximum) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= 1 && value <= maximum ? value : fallback;
}

} // namespace

bool DivergenceRule::diverges(const int* first, const int* second) const {
    int difference = 0;
    int opposite = 0;
    for (int k = 0; k < maximumCriteria; ++k) {
        difference += first[k] - second[k];
        opposite += std::abs(first[k] - second[k]) == 2 ? 1 : 0;
    }
    return std::abs(difference) >= sum || opposite >= criteria;
}

DivergenceRule DivergenceRule::read(Engine& engine) {
    DivergenceRule rule;
    if (DatabaseFile::versionOf(engine) < firstVersion)
        return rule;
    const QHash<QString, QString> settings = SettingsTable::readAll(engine);
    rule.sum = stored(settings, sumKey, rule.sum, maximumSum);
    rule.criteria = stored(settings, criteriaKey, rule.criteria, maximumCriteria);
    return rule;
}

void DivergenceRule::write(Engine& engine, const DivergenceRule& rule, const Journal::Author& author) {
    if (DatabaseFile::versionOf(engine) < firstVersion)
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("база данных создана прежней версией программы: сначала обновите её командой "
                                     "ocenki-db upgrade"));
    if (rule.sum < 1 || rule.sum > maximumSum)
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("разница сумм экспертов должна быть от 1 до %1 баллов").arg(maximumSum));
    if (rule.criteria < 1 || rule.criteria > maximumCriteria)
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("число критериев с оценками 0 и 2 должно быть от 1 до %1").arg(maximumCriteria));
    SettingsTable::write(engine, {{sumKey, QString::number(rule.sum)}, {criteriaKey, QString::number(rule.criteria)}},
                         SettingsTable::Recorded{author, QStringLiteral("rules")});
}

QString DivergenceRule::sqlCondition(int version) {
    const DivergenceRule defaults;
    // A setting out of range is as if not set, as read() takes it.
    const auto threshold = [version](const QString& key, int fallback, int maximum) {
        if (version < firstVersion)
            return QString::number(fallback);
        // The cast stands in the select list, evaluated only for the row the name picks: the server
        // may test the conditions of a WHERE in any order, and the other settings are texts.
        return QStringLiteral("COALESCE((SELECT CASE WHEN CAST(value AS INTEGER) BETWEEN 1 AND %3 THEN "
                              "CAST(value AS INTEGER) END FROM nastr WHERE name='%1'), %2)")
            .arg(key)
            .arg(fallback)
            .arg(maximum);
    };
    const QStringList first = Criteria::expertColumns(1), second = Criteria::expertColumns(2);
    QStringList difference, opposite;
    for (qsizetype k = 0; k < first.size(); ++k) {
        difference << QStringLiteral("proekt.%1-proekt.%2").arg(first[k], second[k]);
        opposite << QStringLiteral("CASE WHEN abs(proekt.%1-proekt.%2)=2 THEN 1 ELSE 0 END").arg(first[k], second[k]);
    }
    return QStringLiteral("(proekt.oc_e1=1 AND proekt.oc_e2=1 AND (abs(%1)>=%2 OR (%3)>=%4))")
        .arg(difference.join(QLatin1Char('+')), threshold(sumKey, defaults.sum, maximumSum),
             opposite.join(QLatin1Char('+')), threshold(criteriaKey, defaults.criteria, maximumCriteria));
}

QString DivergenceRule::describe() const {
    // Points in words: an abbreviated "б." reads as a digit in the window's font.
    return QStringLiteral("Расхождение экспертов: суммы различаются на %1 и более или оценки 0 и 2 по %2 и более "
                          "критериям")
        .arg(RussianPlural::count(sum, QStringLiteral("балл"), QStringLiteral("балла"), QStringLiteral("баллов")))
        .arg(criteria);
}
