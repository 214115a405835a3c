#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <chrono>
#include <optional>

namespace zivo::assistant {

// How long after a shown answer a request still counts as its follow-up.
inline constexpr std::chrono::seconds kFollowUpWindow{45};

// The `pending` of a request: the last answer's marker while the follow-up
// window is open, else null.
Json pendingForRequest(const std::optional<QString>& pending, std::optional<Instant> followUpUntil, Instant now);

}  // namespace zivo::assistant
