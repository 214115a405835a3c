/*
 * Decides whether a request still carries the last marker; at the exact end of the window it no
 * longer does.
 */
#include "app/assistant/follow_up.h"

namespace zivo::assistant {

Json pendingForRequest(const std::optional<QString>& pending, std::optional<Instant> followUpUntil, Instant now) {
    if (!pending || !followUpUntil || *followUpUntil <= now) return nullptr;
    return json::fromQString(*pending);
}

}  // namespace zivo::assistant
