#include "OnceOnly.h"

#include "data/DbError.h"
#include "data/RequestKeys.h"

namespace {

Outcome outcomeOf(const RequestKeys::Stored& stored, Outcome::Arrival arrival, const QString& sentence) {
    Outcome outcome;
    outcome.key = stored.record;
    outcome.rows = stored.rows;
    outcome.arrival = arrival;
    outcome.detail = sentence;
    return outcome;
}

} // namespace

OnceOnly::OnceOnly(Engine& engine, QString key, bool keysKept, Sentences sentences)
    : engine_(engine), key_(std::move(key)), keysKept_(keysKept), sentences_(std::move(sentences)) {}

Outcome OnceOnly::run(const std::function<Outcome()>& transaction) {
    commitUnanswered_ = false;
    try {
        return transaction();
    } catch (const DbError& error) {
        if (!active())
            throw;
        if (commitUnanswered_)
            return settle();
        // Another press of the same request stored the key first (the transactions ran side by
        // side): its rows stand, and this one's are gone with its transaction.
        if (error.constraint() == DbError::Constraint::Unique)
            if (const std::optional<RequestKeys::Stored> stored = RequestKeys::find(engine_, key_))
                return outcomeOf(*stored, Outcome::Arrival::Before, sentences_.storedBefore);
        throw;
    }
}

std::optional<Outcome> OnceOnly::storedBefore() {
    if (!active())
        return std::nullopt;
    if (const std::optional<RequestKeys::Stored> stored = RequestKeys::find(engine_, key_))
        return outcomeOf(*stored, Outcome::Arrival::Before, sentences_.storedBefore);
    return std::nullopt;
}

void OnceOnly::keep(const Outcome& outcome) {
    if (active())
        RequestKeys::keep(engine_, key_, {outcome.key, outcome.rows});
}

void OnceOnly::commit(const std::function<void()>& commit) {
    try {
        commit();
    } catch (const DbError& error) {
        // The COMMIT may have reached the server and been carried out before the answer was lost
        // (or went unanswered); a file's commit has no such middle.
        commitUnanswered_ = engine_.dialect() == Engine::Dialect::PostgreSQL &&
                            (error.kind() == DbError::Kind::ConnectionLost || error.kind() == DbError::Kind::TimedOut);
        throw;
    }
}

Outcome OnceOnly::settle() {
    try {
        if (const std::optional<RequestKeys::Stored> stored = RequestKeys::settle(engine_, key_))
            return outcomeOf(*stored, Outcome::Arrival::DespiteLostConnection, sentences_.storedDespiteLoss);
        return {Refusal::LostUnstored, sentences_.notStored};
    } catch (const DbError&) {
        return {Refusal::OutcomeUnknown, sentences_.unknown};
    }
}
