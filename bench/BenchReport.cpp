#include "BenchReport.h"

void BenchReport::run(Program&, const QString&, const std::function<void(const char*, double)>&) {}
