// The planner's fixed limits.
#pragma once

#include <chrono>

namespace zivo::planner {

// Counted over all pauses and resumptions of one request.
inline constexpr int kMaxModelCalls = 12;
inline constexpr int kMaxClientActions = 20;
// A paused plan is dropped when it waited longer than this.
inline constexpr double kPendingSeconds = 120;
// The longest wait for the model service before a call fails (then one retry).
inline constexpr std::chrono::seconds kModelTimeout{45};
// Warming only opens the connection; it must never hold anything up.
inline constexpr std::chrono::seconds kWarmTimeout{5};

}  // namespace zivo::planner
