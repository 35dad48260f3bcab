#pragma once

#include <functional>

class Program;

// The students import's figures: reading a class list of 2 000 students with its preview, and
// adding them from the press of "Добавить" to the students grid showing them.
namespace BenchImport {
void run(Program& program, const std::function<void(const char*, double)>& print);
}
