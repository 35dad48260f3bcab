#pragma once

#include "Engine.h"

// One transaction on an engine: begun at construction, rolled back at destruction unless
// committed, so that a failure half-way leaves nothing written and the database free for the
// other clients.
class Transaction {
public:
    explicit Transaction(Engine& engine) : engine_(engine) { engine_.begin(); }
    ~Transaction() {
        if (committed_)
            return;
        try {
            engine_.rollback();
        } catch (...) {
            // The engine ends a transaction that failed on its own; nothing more can be done here.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        engine_.commit();
        committed_ = true;
    }

private:
    Engine& engine_;
    bool committed_ = false;
};
