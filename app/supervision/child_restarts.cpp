/*
 * Keeps two separate records: a wait that doubles until an answer resets it, and the times of
 * failed starts, which an answer leaves in place.
 */
#include "app/supervision/child_restarts.h"

#include <algorithm>

namespace zivo::supervision {

ChildRestarts::Duration ChildRestarts::ended() {
    return nextWait();
}

std::optional<ChildRestarts::Duration> ChildRestarts::startFailed(Duration now) {
    // The entry just added has age 0, so the trimming loop stops before the deque is empty.
    failures_.push_back(now);
    while (now - failures_.front() >= kFailureWindow) failures_.pop_front();
    if (failures_.size() >= kMostFailures) return std::nullopt;
    return nextWait();
}

void ChildRestarts::answered() {
    next_ = kFirstWait;
}

ChildRestarts::Duration ChildRestarts::nextWait() {
    const Duration wait = next_;
    next_ = std::min(next_ * 2, kLongestWait);
    return wait;
}

}  // namespace zivo::supervision
