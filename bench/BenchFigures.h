#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// What every part of the benchmark measures with.
namespace BenchFigures {

inline double elapsedMs(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// The middle of several timings of one step: the machine's noise falls on the others.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace BenchFigures
