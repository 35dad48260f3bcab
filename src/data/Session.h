#pragma once

#include <QString>
#include <QtGlobal>

// The four role flags of a user's record (spr.pr_t, pr_e, pr_d, pr_a).
struct Roles {
    bool tutor = false;
    bool expert = false;
    bool head = false;
    bool admin = false;

    bool operator==(const Roles&) const = default;
};

// Who is signed in. `id_t` is the spr.id of the signed-in user (0 before the first sign-in);
// `f` turns true at the first successful sign-in and tells the start-up to go on. The views
// read it; only the sign-in writes it.
struct Session {
    qint32 id_t = 0;
    bool f = false;
    Roles roles;
    QString fio; // the signed-in user's name as the sign-in list showed it
};
