#pragma once

#include <functional>

class Program;

// A tutor registers projects through the registration box while the overview is sorted: the time
// from "Зарегистрировать" to the overview holding the new project (register_ms, the median of a
// few). The projects are deleted afterwards, so the benchmark's database stays as it was.
namespace BenchRegistration {
bool run(Program& program, const std::function<void(const char*, double)>& print);
}
