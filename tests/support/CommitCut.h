#pragma once

#include "data/Engine.h"

#include <functional>

// Cuts the connection of a server engine (a ConnectingEngine's, or the engine itself) at its next
// COMMIT: just before COMMIT is sent (`afterSending` false: the server never gets it) or just after
// (true: the server carries it out, and its answer is lost). `meanwhile`, when given, runs first,
// at that moment. Returns false on the file, whose commit has no such middle.
bool cutAtNextCommit(Engine& engine, bool afterSending, const std::function<void()>& meanwhile = {});
