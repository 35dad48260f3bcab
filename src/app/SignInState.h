#pragma once

#include <QtGlobal>

// Who is signed in. `id_t` is the spr.id of the signed-in user (0 before the first sign-in);
// `f` turns true at the first successful sign-in and tells the start-up to go on.
struct SignInState {
    qint32 id_t = 0;
    bool f = false;
};
