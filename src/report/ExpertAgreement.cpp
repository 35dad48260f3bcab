#include "ExpertAgreement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace ExpertAgreement {

namespace {

constexpr double z95 = 1.959963984540054;
constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

using Table = std::array<std::array<long long, markCount>, markCount>;

// Alpha of two observers' pairs: every pair is a unit of two values, so each pair adds to the
// coincidence of its two marks in both orders.
double alphaOfPairs(const Table& table) {
    std::vector<std::vector<double>> coincidences(markCount, std::vector<double>(markCount, 0.0));
    for (int c = 0; c < markCount; ++c)
        for (int k = 0; k < markCount; ++k) {
            coincidences[c][k] += static_cast<double>(table[c][k]);
            coincidences[k][c] += static_cast<double>(table[c][k]);
        }
    return krippendorffAlpha(coincidences, {0, 1, 2}, Metric::Ordinal);
}

Estimate bootstrapAlpha(const Table& table, long long pairs) {
    Estimate estimate{alphaOfPairs(table), {}, {}};
    if (pairs < 2 || std::isnan(estimate.value))
        return estimate;
    std::mt19937_64 random(bootstrapSeed);
    std::vector<double> replicates;
    replicates.reserve(bootstrapReplicates);
    for (int r = 0; r < bootstrapReplicates; ++r) {
        // A multinomial draw of `pairs` pairs over the cells: cell by cell, a binomial draw of what is
        // left with the cell's share of what is left.
        Table drawn{};
        long long left = pairs;
        double shareLeft = 1.0;
        for (int cell = 0; cell < markCount * markCount && left > 0; ++cell) {
            const double share = static_cast<double>(table[cell / markCount][cell % markCount]) / pairs;
            const double p = shareLeft > 0 ? std::clamp(share / shareLeft, 0.0, 1.0) : 0.0;
            const long long n =
                cell == markCount * markCount - 1 ? left : std::binomial_distribution<long long>(left, p)(random);
            drawn[cell / markCount][cell % markCount] = n;
            left -= n;
            shareLeft -= share;
        }
        const double value = alphaOfPairs(drawn);
        if (!std::isnan(value))
            replicates.push_back(value);
    }
    if (replicates.size() < 2)
        return estimate;
    std::sort(replicates.begin(), replicates.end());
    const auto at = [&](double q) {
        const double position = q * static_cast<double>(replicates.size() - 1);
        const auto below = static_cast<size_t>(std::floor(position));
        const size_t above = std::min(below + 1, replicates.size() - 1);
        return replicates[below] + (position - static_cast<double>(below)) * (replicates[above] - replicates[below]);
    };
    estimate.low = at(0.025);
    estimate.high = at(0.975);
    return estimate;
}

} // namespace

double quadraticWeightedKappa(const std::vector<std::vector<double>>& table) {
    const size_t k = table.size();
    std::vector<double> rows(k, 0.0), columns(k, 0.0);
    double total = 0;
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j) {
            rows[i] += table[i][j];
            columns[j] += table[i][j];
            total += table[i][j];
        }
    if (total <= 0)
        return undefined;
    double observed = 0, expected = 0;
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j) {
            const double gap = static_cast<double>(i) - static_cast<double>(j);
            const double weight = gap * gap;
            observed += weight * table[i][j];
            expected += weight * rows[i] * columns[j] / total;
        }
    return expected > 0 ? 1.0 - observed / expected : undefined;
}

double krippendorffAlpha(const std::vector<std::vector<double>>& o, const std::vector<int>& values, Metric metric) {
    const size_t k = values.size();
    std::vector<double> marginal(k, 0.0);
    double n = 0;
    for (size_t c = 0; c < k; ++c)
        for (size_t d = 0; d < k; ++d) {
            marginal[c] += o[c][d];
            n += o[c][d];
        }
    const auto distance = [&](size_t c, size_t d) {
        switch (metric) {
        case Metric::Nominal:
            return c == d ? 0.0 : 1.0;
        case Metric::Interval: {
            const double gap = values[c] - values[d];
            return gap * gap;
        }
        case Metric::Ordinal: {
            double between = 0;
            for (size_t g = std::min(c, d); g <= std::max(c, d); ++g)
                between += marginal[g];
            const double gap = between - (marginal[c] + marginal[d]) / 2.0;
            return gap * gap;
        }
        }
        return 0.0;
    };
    double observed = 0, expected = 0;
    for (size_t c = 0; c < k; ++c)
        for (size_t d = 0; d < k; ++d) {
            const double delta = distance(c, d);
            observed += o[c][d] * delta;
            expected += marginal[c] * marginal[d] * delta;
        }
    if (n < 2 || expected <= 0)
        return undefined;
    return 1.0 - (n - 1) * observed / expected;
}

double krippendorffAlpha(const std::vector<std::vector<std::optional<int>>>& units, Metric metric) {
    std::vector<int> values;
    for (const auto& unit : units)
        for (const auto& value : unit)
            if (value)
                values.push_back(*value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const auto indexOf = [&](int value) {
        return static_cast<size_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
    };
    std::vector<std::vector<double>> o(values.size(), std::vector<double>(values.size(), 0.0));
    for (const auto& unit : units) {
        std::vector<size_t> present;
        for (const auto& value : unit)
            if (value)
                present.push_back(indexOf(*value));
        if (present.size() < 2)
            continue;
        // Every ordered pair of two different observers' values, weighted 1 / (m - 1).
        const double weight = 1.0 / static_cast<double>(present.size() - 1);
        for (size_t i = 0; i < present.size(); ++i)
            for (size_t j = 0; j < present.size(); ++j)
                if (i != j)
                    o[present[i]][present[j]] += weight;
    }
    return krippendorffAlpha(o, values, metric);
}

void Tally::add(const ProjectMarks& project) {
    ++projects_;
    int difference = 0;
    int equal = 0;
    for (int k = 0; k < criteriaCount; ++k) {
        const auto i = static_cast<size_t>(k);
        const int a = project.first[i], b = project.second[i];
        ++table_[static_cast<size_t>(a)][static_cast<size_t>(b)];
        const int gap = std::abs(a - b);
        different_[i] += gap != 0;
        absolute_[i] += gap;
        opposite_[i] += gap == 2;
        difference += a - b;
        equal += gap == 0;
    }
    for (const auto& [expert, signedDifference] :
         {std::pair{project.firstExpert, difference}, std::pair{project.secondExpert, -difference}}) {
        ExpertSums& sums = experts_[expert];
        ++sums.projects;
        sums.difference += signedDifference;
        sums.squares += static_cast<double>(signedDifference) * signedDifference;
        sums.equal += equal;
    }
}

Result Tally::result() const {
    Result result;
    result.projects = projects_;
    result.pairs = result.projects * criteriaCount;
    result.table = table_;
    if (result.pairs == 0) {
        result.quadraticKappa = undefined;
        result.ordinalAlpha.value = undefined;
        return result;
    }
    long long agreeing = 0;
    std::vector<std::vector<double>> table(markCount, std::vector<double>(markCount, 0.0));
    for (int a = 0; a < markCount; ++a)
        for (int b = 0; b < markCount; ++b) {
            table[a][b] = static_cast<double>(result.table[a][b]);
            agreeing += a == b ? result.table[a][b] : 0;
        }
    result.equalShare = static_cast<double>(agreeing) / result.pairs;
    result.quadraticKappa = quadraticWeightedKappa(table);
    result.ordinalAlpha = bootstrapAlpha(result.table, result.pairs);
    for (int k = 0; k < criteriaCount; ++k) {
        const auto i = static_cast<size_t>(k);
        result.criteria[i] = {static_cast<double>(different_[i]) / result.projects,
                              static_cast<double>(absolute_[i]) / result.projects,
                              static_cast<double>(opposite_[i]) / result.projects};
    }
    for (const auto& [expert, sums] : experts_) {
        ExpertFigures figures;
        figures.expert = expert;
        figures.projects = sums.projects;
        const double n = sums.projects;
        figures.meanDifference.value = sums.difference / n;
        if (sums.projects >= 2) {
            const double variance = std::max(
                0.0, (sums.squares - n * figures.meanDifference.value * figures.meanDifference.value) / (n - 1));
            const double margin = z95 * std::sqrt(variance / n);
            figures.meanDifference.low = figures.meanDifference.value - margin;
            figures.meanDifference.high = figures.meanDifference.value + margin;
        }
        figures.equalShare = static_cast<double>(sums.equal) / (n * criteriaCount);
        result.experts.push_back(figures);
    }
    return result;
}

Result compute(const std::vector<ProjectMarks>& projects) {
    Tally tally;
    for (const ProjectMarks& project : projects)
        tally.add(project);
    return tally.result();
}

} // namespace ExpertAgreement
