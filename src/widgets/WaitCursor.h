#pragma once

#include <Qt>

class Engine;

// The busy cursor over every window while a database call waits for another client, from the
// first moment of the wait to its end.
namespace WaitCursor {
void showWaitsOf(Engine& engine);

// The cursor `shape` over every window for the life of the object: work the user waits for.
class Scoped {
public:
    explicit Scoped(Qt::CursorShape shape = Qt::WaitCursor);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};
} // namespace WaitCursor
