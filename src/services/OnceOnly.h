#pragma once

#include "Refusal.h"
#include "data/Engine.h"

#include <QString>
#include <functional>
#include <optional>

// A write that a user's request may send more than once: it carries the request's key
// (RequestKeys) and stores it with its rows, so that it is stored at most once however often it is
// sent. When the connection to the server breaks while its commit is under way, the program cannot
// know whether the server committed it; the database is asked then, on a new connection, and the
// user is told what it holds.
class OnceOnly {
public:
    // The sentences for the user, in the words of what the write stores.
    struct Sentences {
        QString storedBefore;      // an earlier press of the same request stored it: nothing stored again
        QString storedDespiteLoss; // the connection broke during the commit, but it is stored
        QString notStored;         // the connection broke during the commit, and nothing is stored
        QString unknown;           // the same, and the database could not be asked either
    };

    // An empty `key`, or a database without the keys' table (`keysKept` false: an earlier schema
    // version), leaves the write as any other.
    OnceOnly(Engine& engine, QString key, bool keysKept, Sentences sentences);

    // Runs `transaction`, which calls the three members below inside its transaction, and returns
    // its outcome; after a commit whose answer was lost, the outcome the database tells instead; a
    // key another press stored meanwhile is the outcome of that press. Any other DbError is thrown.
    Outcome run(const std::function<Outcome()>& transaction);

    // Before the write: the outcome of an earlier press of the same request, when that is stored.
    std::optional<Outcome> storedBefore();
    // After the write that came to `outcome`: stores the key with it.
    void keep(const Outcome& outcome);
    // Commits by `commit`, noting a commit whose answer the connection lost.
    void commit(const std::function<void()>& commit);

private:
    bool active() const { return !key_.isEmpty() && keysKept_; }
    Outcome settle();

    Engine& engine_;
    QString key_;
    bool keysKept_;
    Sentences sentences_;
    bool commitUnanswered_ = false;
};
