#pragma once

#include "engine/method_response.h"

namespace zivo::host::window_shown_retry {

inline constexpr int delayMs = 250;
inline constexpr int lastAttempt = 40;  // attempts 0..40: at most 41 sends

// Only a not-implemented answer (the app's handler is not installed yet)
// asks for another send, and only until the last attempt.
inline bool shouldResend(engine::MethodResponse::Kind answer, int attempt) {
    return answer == engine::MethodResponse::Kind::NotImplemented && attempt < lastAttempt;
}

// When the delay is over the re-send still needs a window to announce.
inline bool resendStillWanted(bool windowVisible, bool closing, bool channelExists) {
    return windowVisible && !closing && channelExists;
}

}  // namespace zivo::host::window_shown_retry
