#pragma once

// The start-up as a user meets it, in a process of its own started for the purpose: the program
// starts on the database of the working directory; as soon as the sign-in window takes keys the
// process prints "signin_ready" (the parent times that from the process's start: startup_ms);
// then the user chooses his name and types his password for a second, presses "Войти", and the
// time until the main window shows the overview is printed (signin_to_overview_ms).
namespace BenchStartup {
int run();
}
