#pragma once

#include "app/supervision/backend_mode.h"

#include <QString>

#include <optional>

namespace zivo::supervision {

// What the helper knows that decides what the app's requests get.
struct ReachInputs {
    BackendMode mode = BackendMode::unknown;
    // A check, start or restart is under way and may still bring a backend.
    bool underWay = false;
    // Another program keeps the port: the sentence that names it.
    std::optional<QString> portTaken;
    // The backend runs but cannot use its database.
    bool dataProblem = false;
    // The last line a backend that could not start wrote.
    std::optional<QString> lastError;
    // The disk has no room for the backend: the sentence that says so.
    std::optional<QString> diskFull;
};

// What the app's requests get.
struct BackendReach {
    // A backend answers with the user's data.
    bool serving = false;
    // Requests are not sent: each fails with this sentence.
    std::optional<QString> refusal;
    // A request that finds nothing listening fails with this sentence: "Try
    // again in a moment" while a start is under way or a backend was thought
    // running (its end is about to be heard and acted on), else why it is
    // not running and the way to the keys card (or that the disk is full,
    // which the helper waits out by itself).
    QString absence;
};

BackendReach backendReach(const ReachInputs& inputs);

}  // namespace zivo::supervision
