#pragma once

#include "Engine.h"
#include "Journal.h"

#include <QString>

// When the two experts' marks of a project diverge so far that a third expert assesses it: their
// sums (of 20 points) differ by at least `sum` points, or at least `criteria` criteria got 0 from
// one expert and 2 from the other. Kept in the settings table (divergence.sum,
// divergence.criteria); the defaults stand while the administrator has set none, and in a database
// of a schema before version 3, which has no third expert.
struct DivergenceRule {
    int sum = 4;
    int criteria = 2;

    static constexpr int maximumSum = 20; // 10 criteria of 2 points
    static constexpr int maximumCriteria = 10;

    bool operator==(const DivergenceRule&) const = default;

    // Whether two complete sets of 10 marks diverge under this rule.
    bool diverges(const int* first, const int* second) const;

    // The rule in force in the database.
    static DivergenceRule read(Engine& engine);
    // Stores the rule; refuses (DbError InputRefused) values outside 1 … 20 and 1 … 10, and a database
    // of a schema before version 3.
    static void write(Engine& engine, const DivergenceRule& rule, const Journal::Author& author = Journal::adminTool());

    // An SQL condition, true for a project of proekt whose two experts' sets are both stored and
    // diverge under the rule in force (read by the statement itself from the settings table, so a
    // statement prepared once follows a change of the rule). `version` is the database's schema
    // version: before 3 the defaults are written in.
    static QString sqlCondition(int version);

    // The rule as the report window tells it.
    QString describe() const;
};
