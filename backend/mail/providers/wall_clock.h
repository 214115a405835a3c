#pragma once

#include <chrono>

namespace zivo::mail {

// Seconds since the epoch, as tokens' expiry times and sync cursors store them.
inline double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace zivo::mail
