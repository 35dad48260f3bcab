#pragma once

#include <QString>
#include <QStringView>
#include <array>

class Dataset;

// How many projects of a report have each grade, and how many have none yet. The grade is the
// report's own (its field oc1); a project without one is counted as not assessed.
class GradeCounts {
public:
    enum Category { Five, Four, Three, Two, Unassessed };
    static constexpr int categoryCount = 5;

    // "5", "4", "3", "2", "не оценено": the categories as they are shown, in this order.
    static QString label(int category);

    // The rows the report shows now (with its filter, if on). Throws DbError when the dataset
    // has no grade field; a dataset not yet read counts nothing.
    static GradeCounts of(const Dataset& report);

    // Counts `count` projects (one unless said) by their grade text ("5" … "2", empty for none).
    void add(QStringView grade, int count = 1);

    int count(int category) const { return counts_[static_cast<size_t>(category)]; }
    int total() const;

    // For a screen reader and a tooltip: "5 — 3, 4 — 10, 3 — 0, 2 — 1, не оценено — 7; всего 21 проект".
    QString text() const;

    // A count of projects in words: "1 проект", "3 проекта", "21 проект", "25 проектов".
    static QString projects(int count);

    bool operator==(const GradeCounts&) const = default;

private:
    std::array<int, categoryCount> counts_{};
};
