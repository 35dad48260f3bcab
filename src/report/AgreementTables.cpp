#include "AgreementTables.h"

#include "SpreadsheetCells.h"

#include "data/Criteria.h"

#include <cmath>

namespace AgreementTables {

namespace {

using SpreadsheetCells::numberCell;
using SpreadsheetCells::textCell;

// Counts are whole, differences in points have two decimals, shares and statistics three.
SpreadsheetCell countCell(double number) {
    return numberCell(number, 0);
}

SpreadsheetCell optionalCell(const std::optional<double>& number, int decimals = 3) {
    return number ? numberCell(*number, decimals) : SpreadsheetCell{};
}

} // namespace

QString sheetName() {
    return QStringLiteral("Согласованность");
}

QList<AgreementTable> make(const ExpertAgreement::Result& result, const AgreementInput& input) {
    AgreementTable whole{QStringLiteral("Все оценки двух экспертов"),
                         {QStringLiteral("Показатель"), QStringLiteral("Значение"), QStringLiteral("95%: от"),
                          QStringLiteral("95%: до")},
                         {}};
    whole.rows.push_back({textCell(QStringLiteral("Проектов с двумя экспертизами")), countCell(result.projects)});
    whole.rows.push_back({textCell(QStringLiteral("Пар оценок")), countCell(result.pairs)});
    whole.rows.push_back(
        {textCell(QStringLiteral("Доля равных оценок")), numberCell(result.pairs ? result.equalShare : NAN)});
    whole.rows.push_back(
        {textCell(QStringLiteral("Взвешенная каппа Коэна (квадратичные веса)")), numberCell(result.quadraticKappa)});
    whole.rows.push_back({textCell(QStringLiteral("Альфа Криппендорфа (порядковая)")),
                          numberCell(result.ordinalAlpha.value), optionalCell(result.ordinalAlpha.low),
                          optionalCell(result.ordinalAlpha.high)});

    AgreementTable experts{QStringLiteral("Эксперты (разница: сумма эксперта минус сумма другого эксперта, баллов)"),
                           {QStringLiteral("Эксперт"), QStringLiteral("Проектов"), QStringLiteral("Средняя разница"),
                            QStringLiteral("95%: от"), QStringLiteral("95%: до"), QStringLiteral("Доля равных оценок")},
                           {}};
    for (const ExpertAgreement::ExpertFigures& expert : result.experts)
        experts.rows.push_back({textCell(input.expertNames.value(expert.expert)), countCell(expert.projects),
                                numberCell(expert.meanDifference.value, 2), optionalCell(expert.meanDifference.low, 2),
                                optionalCell(expert.meanDifference.high, 2), numberCell(expert.equalShare)});

    AgreementTable criteria{QStringLiteral("Критерии"),
                            {QStringLiteral("Критерий"), QStringLiteral("Доля различий"),
                             QStringLiteral("Средняя разница, баллов"), QStringLiteral("Доля пар 0 и 2")},
                            {}};
    const QList<Criterion> expert = Criteria::flatten(Criteria::expert());
    const int firstNumber = static_cast<int>(Criteria::tutorColumns().size()) + 1;
    for (int k = 0; k < ExpertAgreement::criteriaCount; ++k) {
        const ExpertAgreement::CriterionFigures& figures = result.criteria[static_cast<size_t>(k)];
        const bool any = result.projects > 0;
        criteria.rows.push_back({textCell(QStringLiteral("%1. %2").arg(firstNumber + k).arg(expert[k].shortTitle)),
                                 numberCell(any ? figures.differentShare : NAN),
                                 numberCell(any ? figures.meanAbsoluteDifference : NAN, 2),
                                 numberCell(any ? figures.oppositeShare : NAN)});
    }
    return {whole, experts, criteria};
}

QString text(const SpreadsheetCell& cell) {
    switch (cell.kind) {
    case SpreadsheetCell::Kind::Text:
        return cell.text;
    case SpreadsheetCell::Kind::Number:
        return cell.text;
    case SpreadsheetCell::Kind::Empty:
        break;
    }
    return QString();
}

SpreadsheetSheet sheet(const QList<AgreementTable>& tables) {
    std::vector<std::vector<SpreadsheetCell>> rows;
    QStringList titles;
    for (const AgreementTable& table : tables) {
        if (!rows.empty() || !titles.isEmpty())
            rows.push_back({});
        if (titles.isEmpty()) {
            // The first table's titles are the sheet's header row, under its caption's place.
            titles = table.titles;
            titles[0] = table.caption + QStringLiteral(": ") + table.titles[0];
        } else {
            rows.push_back({textCell(table.caption)});
            std::vector<SpreadsheetCell> header;
            for (const QString& title : table.titles)
                header.push_back(textCell(title));
            rows.push_back(header);
        }
        for (const auto& row : table.rows)
            rows.push_back(row);
    }
    // Every row as wide as the widest table, so that the writer finds a cell under every title.
    size_t width = static_cast<size_t>(titles.size());
    for (const auto& row : rows)
        width = std::max(width, row.size());
    while (static_cast<size_t>(titles.size()) < width)
        titles << QString();
    for (auto& row : rows)
        row.resize(width);
    SpreadsheetSheet result;
    result.name = sheetName();
    result.table = SpreadsheetTable::fromRows(titles, std::move(rows));
    result.frozenHeader = false;
    return result;
}

} // namespace AgreementTables
