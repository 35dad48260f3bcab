#pragma once

#include "OnceOnly.h"
#include "Refusal.h"
#include "data/Engine.h"
#include "data/Session.h"

#include <functional>

// Who may do what, by the roles of the signed-in user's row as the database holds it at the
// moment of the write: a role taken away, or the user deleted, in another copy of the program ends
// at his next action, whatever menus he still sees.
namespace ActingUser {

enum class Duty {
    TutorWork,      // registering projects and storing the tutor's marks of his own
    ExpertWork,     // storing an expert's marks, the third expert's included
    KeepStudents,   // adding and deleting students (the students directory)
    ImportStudents, // loading students from a class list
};

// Whether the roles allow the duty.
bool allows(const Roles& roles, Duty duty);

// Why user `user` may not do the duty now: UserDeleted when his row is gone, the duty's role
// refusal when he lacks its role, None when he may. Call it inside the transaction of the write.
Refusal refusal(Engine& engine, qint64 user, Duty duty);

// The sequence of every write of a service: a transaction of its own, the user's right to the duty
// read in it, then `write` (which returns its own refusal, or the outcome of what it stored), and
// the commit only when nothing was refused. Nothing is shown meanwhile: the caller tells the user
// once the transaction has ended. A database error throws DbError, and nothing is stored then.
// Given `once`, the write is a request's that may come again (OnceOnly): an earlier press's outcome
// is returned without writing, the key is stored with the rows, and a commit whose answer the
// connection lost ends in what the database tells.
Outcome perform(Engine& engine, qint64 user, Duty duty, const std::function<Outcome()>& write,
                OnceOnly* once = nullptr);

} // namespace ActingUser
