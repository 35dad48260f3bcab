#pragma once

#include <QList>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

// How far the two experts of the projects agree, from their marks 0, 1, 2 on the 10 criteria.
// Plain computation, no database and no widgets: the agreement window and the workbook's sheet
// "Согласованность" show what it returns.
namespace ExpertAgreement {

constexpr int criteriaCount = 10;
constexpr int markCount = 3; // the marks 0, 1 and 2

// One project that both experts have assessed: who they are and their marks, criterion by criterion.
struct ProjectMarks {
    qint64 firstExpert = 0;
    qint64 secondExpert = 0;
    std::array<int, criteriaCount> first{};
    std::array<int, criteriaCount> second{};
};

// A value with its 95% interval; the interval is empty when there are too few data for one.
struct Estimate {
    double value = 0;
    std::optional<double> low;
    std::optional<double> high;
};

struct ExpertFigures {
    qint64 expert = 0;
    int projects = 0;
    // His sum of the 10 marks less the other expert's, averaged over his projects: above 0 he is
    // more lenient, below 0 harsher than his colleagues. Interval: mean ± 1.96 standard errors.
    Estimate meanDifference;
    double equalShare = 0; // of his marks, how many equal the other expert's
};

struct CriterionFigures {
    double differentShare = 0;         // pairs of marks that differ
    double meanAbsoluteDifference = 0; // 0 … 2 points
    double oppositeShare = 0;          // pairs 0 and 2
};

struct Result {
    int projects = 0;
    int pairs = 0; // pairs of marks: projects × 10
    // pairs[first][second]: how often the first expert gave `first` where the second gave `second`.
    std::array<std::array<long long, markCount>, markCount> table{};
    double equalShare = 0;
    double quadraticKappa = 0;
    Estimate ordinalAlpha;
    std::vector<ExpertFigures> experts; // in the order of their ids
    std::array<CriterionFigures, criteriaCount> criteria{};
};

// The replicates of the bootstrap of alpha's interval, and its fixed seed (the same data always
// give the same interval).
constexpr int bootstrapReplicates = 1000;
constexpr unsigned bootstrapSeed = 20260101u;

// The sums the figures above are made of, a project at a time: a long report is tallied as it is
// read, without keeping its marks.
class Tally {
public:
    void add(const ProjectMarks& project);
    Result result() const;

private:
    struct ExpertSums {
        int projects = 0;
        double difference = 0;
        double squares = 0;
        long long equal = 0;
    };
    int projects_ = 0;
    std::array<std::array<long long, markCount>, markCount> table_{};
    std::array<long long, criteriaCount> different_{}, absolute_{}, opposite_{};
    std::map<qint64, ExpertSums> experts_;
};

// Everything above for these projects. Alpha's interval is the percentile interval of a bootstrap
// over the pairs of marks: each replicate draws as many pairs from the table as there are
// (a multinomial draw), with the fixed seed.
Result compute(const std::vector<ProjectMarks>& projects);

// Cohen's weighted kappa with quadratic weights of a square table of counts (rows: the first
// rater's category, columns: the second's; categories in their order). NaN when undefined (one
// category only).
double quadraticWeightedKappa(const std::vector<std::vector<double>>& table);

enum class Metric { Nominal, Ordinal, Interval };

// Krippendorff's alpha of reliability data: one entry per unit, each the values the observers gave
// it (a missing value is nullopt). Units with fewer than two values are not pairable and left out.
// NaN when undefined (no pairable unit, or one value only).
double krippendorffAlpha(const std::vector<std::vector<std::optional<int>>>& units, Metric metric);

// The same from a coincidence matrix over the ordered values `values` (o[c][k]).
double krippendorffAlpha(const std::vector<std::vector<double>>& coincidences, const std::vector<int>& values,
                         Metric metric);

} // namespace ExpertAgreement
