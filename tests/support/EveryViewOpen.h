#pragma once

#include "TestDatabase.h"
#include "app/Program.h"

#include <QString>

class QAction;
class TForm1;

// A database with one user of every role, "Все Роли", signed in, and one project, so every view
// can open; and a second user, the tutor "Борисов Борис", who may also head and administer.
struct EveryViewOpen {
    TestDatabase db;
    Program program;
    TForm1* form = nullptr;

    explicit EveryViewOpen(bool secondHeadsAndAdministers = false);
    QAction* command(const QString& name) const;
};
