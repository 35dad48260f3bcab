#pragma once

#include "TestDatabase.h"
#include "data/Session.h"
#include "data/TDataModule3.h"

// Another copy of the program signed in as `user`: its own connection to the same database, its
// own data module and one view of type View, without a main window; on a server its connection is
// bound to the user as his sign-in binds it.
template <class View> struct ProgramCopy {
    Session state;
    TDataModule3 dataModule{openProgramDatabase()};
    View view{dataModule, state, nullptr};
    explicit ProgramCopy(qint64 user) {
        state.id_t = static_cast<qint32>(user);
        state.f = true;
        actAs(dataModule.engine(), user);
    }
};
