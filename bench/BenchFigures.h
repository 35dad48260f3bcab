#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <algorithm>
#include <sys/resource.h>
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

// The resident memory now, in megabytes.
inline double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1048576.0 : 0;
}

// The greatest resident memory of the process so far.
inline double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace BenchFigures
