/*
 * Spaces out mask updates: a deferred one sets pending_, and until the caller reports applied,
 * further requests of unchanged size get Nothing.
 */
#include "host/panels/rules/mask_throttle.h"

namespace zivo::host {

MaskThrottle::Decision MaskThrottle::schedule(double now, bool sizeChanged) {
    if (sizeChanged) {
        return {Decision::Kind::ApplyNow, 0};
    }
    if (pending_) {
        // The queued update will draw the newest outline.
        return {Decision::Kind::Nothing, 0};
    }
    // Last applied at 10.00 and asked at 10.01, the delay is about 0.023 seconds.
    const double delay = lastMaskAt_ + interval - now;
    if (delay <= 0) {
        return {Decision::Kind::ApplyNow, 0};
    }
    pending_ = true;
    return {Decision::Kind::Defer, delay};
}

}  // namespace zivo::host
