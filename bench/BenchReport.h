#pragma once

#include <QString>
#include <functional>

class Program;

// The report window's figures: opening, one filter rebuild, the spreadsheet export, the next opening
// with nothing changed.
namespace BenchReport {
void run(Program& program, const QString& keepPath, const std::function<void(const char*, double)>& print);
}
