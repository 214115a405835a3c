/*
 * Keeps paused conversations in memory under random tokens until they are taken or expire. Both
 * file and take prune old entries first under the lock, so no timer is needed. A conversation is
 * moved in and moved out again.
 */
#include "backend/planner/pending_plans.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "backend/planner/limits.h"

namespace zivo::planner {

std::string continuationToken() {
    std::array<unsigned char, 18> bytes{};
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) throw std::runtime_error("no secure random bytes");
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string token;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form a 24-bit group that is read as four 6-bit indexes, highest first: bytes
        // 0, 0, 1 give indexes 0, 0, 0, 1 and so "AAAB".
        const unsigned group = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) token += kAlphabet[(group >> shift) & 63];
    }
    return token;
}

std::string PendingPlans::file(Conversation conversation, double now) {
    std::string token = continuationToken();
    std::lock_guard guard(lock_);
    dropExpired(now);
    plans_.insert_or_assign(token, std::move(conversation));
    return token;
}

std::optional<Conversation> PendingPlans::take(const std::string& token, double now) {
    std::lock_guard guard(lock_);
    dropExpired(now);
    const auto it = plans_.find(token);
    if (it == plans_.end()) return std::nullopt;
    // Moved out before the erase, which destroys the entry.
    Conversation conversation = std::move(it->second);
    plans_.erase(it);
    return conversation;
}

void PendingPlans::dropExpired(double now) {
    // An entry exactly kPendingSeconds old is still kept.
    std::erase_if(plans_, [now](const auto& entry) { return now - entry.second.pausedAt > kPendingSeconds; });
}

}  // namespace zivo::planner
