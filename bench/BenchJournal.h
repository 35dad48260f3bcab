#pragma once

#include <functional>

class Program;

// The journal's figures over 1 000 000 entries: "Журнал изменений" opened to its first page, the
// same with a filter by user, and the next page as the list scrolls.
namespace BenchJournal {
void run(Program& program, const std::function<void(const char*, double)>& print);
}
