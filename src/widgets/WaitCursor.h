#pragma once

class Engine;

// The busy cursor over every window while a database call waits for another client, from the
// first moment of the wait to its end.
namespace WaitCursor {
void showWaitsOf(Engine& engine);
}
