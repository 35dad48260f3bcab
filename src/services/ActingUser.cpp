/*
 * Checks a user's right to a duty against his roles as read at that moment, and runs each service
 * write through one fixed sequence. `perform` opens a transaction, reads the refusal there, and on
 * a refusal returns without committing. With `once`, it returns an earlier outcome instead of
 * writing, or keeps the new one before committing.
 */
#include "ActingUser.h"

#include "UserAccounts.h"
#include "data/Transaction.h"

namespace ActingUser {

// KeepStudents is granted to a tutor, head or admin; ImportStudents is granted only to a head or
// admin.
bool allows(const Roles& roles, Duty duty) {
    switch (duty) {
    case Duty::TutorWork:
        return roles.tutor;
    case Duty::ExpertWork:
        return roles.expert;
    case Duty::KeepStudents:
        return roles.tutor || roles.head || roles.admin;
    case Duty::ImportStudents:
        return roles.head || roles.admin;
    }
    return false;
}

Refusal refusal(Engine& engine, qint64 user, Duty duty) {
    const std::optional<Roles> roles = UserAccounts::currentRoles(engine, user);
    // No roles means the user's row is gone, so that is reported before any role check.
    if (!roles)
        return Refusal::UserDeleted;
    if (allows(*roles, duty))
        return Refusal::None;
    switch (duty) {
    case Duty::TutorWork:
        return Refusal::NotTutor;
    case Duty::ExpertWork:
        return Refusal::NotExpert;
    case Duty::KeepStudents:
        return Refusal::NotStudentsKeeper;
    case Duty::ImportStudents:
        return Refusal::NotStudentsImporter;
    }
    return Refusal::NotStudentsKeeper;
}

Outcome perform(Engine& engine, qint64 user, Duty duty, const std::function<Outcome()>& write, OnceOnly* once) {
    const auto writeOnce = [&] {
        Transaction transaction(engine);
        Outcome outcome;
        outcome.refusal = refusal(engine, user, duty);
        if (!outcome.done())
            return outcome;
        // The right is checked before the earlier outcome is looked up.
        if (once)
            if (std::optional<Outcome> before = once->storedBefore())
                return *before;
        outcome = write();
        if (!outcome.done())
            return outcome;
        if (!once) {
            transaction.commit();
            return outcome;
        }
        // The outcome is kept before `once->commit` runs the transaction's commit.
        once->keep(outcome);
        once->commit([&] { transaction.commit(); });
        return outcome;
    };
    return once ? once->run(writeOnce) : writeOnce();
}

} // namespace ActingUser
