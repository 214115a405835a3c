// Paused plans waiting for the client's outcomes, filed under a continuation
// token. Thread-safe: every filing, pruning and taking happens under one lock.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "backend/planner/conversation.h"

namespace zivo::planner {

// 24 URL-safe characters made from 18 bytes of a secure random source.
std::string continuationToken();

class PendingPlans {
public:
    // Files the conversation (paused at its `pausedAt`) after dropping the
    // expired ones; answers its token.
    std::string file(Conversation conversation, double now);
    // The conversation filed under the token, taken out of the table, unless
    // it expired; a token can be taken once.
    std::optional<Conversation> take(const std::string& token, double now);

private:
    void dropExpired(double now);

    std::mutex lock_;
    std::map<std::string, Conversation> plans_;
};

}  // namespace zivo::planner
