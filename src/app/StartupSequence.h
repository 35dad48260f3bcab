#pragma once

// The program's entry: application title, theme, start-up, event loop.
namespace StartupSequence {
int run(int argc, char** argv);
}
