/*
 * Grants are kept as a sliding window; a refusal is not recorded, so asking again never prolongs
 * the wait.
 */
#include "host/services/voice/rules/listen_retry.h"

#include <algorithm>

namespace zivo::host::voice {

bool ZivoListenRetry::allow(double now) {
    std::erase_if(recent, [now](double at) { return now - at >= 60; });
    if (recent.size() >= 6) return false;
    recent.push_back(now);
    return true;
}

}  // namespace zivo::host::voice
