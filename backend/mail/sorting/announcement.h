#pragma once

#include <vector>

#include "backend/mail/store/stored_message.h"

namespace zivo::mail {

inline constexpr double kAnnounceWindowSeconds = 172800;
inline constexpr std::size_t kAnnounceAtMost = 20;

// Of the messages, the important ones the user has not been told about, has
// not read, and that arrived within the last 2 days: newest first, at most 20.
std::vector<StoredMessage> toAnnounce(std::vector<StoredMessage> messages, double now);

}  // namespace zivo::mail
