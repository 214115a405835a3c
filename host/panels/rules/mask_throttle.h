#pragma once

namespace zivo::host {

// Keeps redrawing the backdrop mask to at most 30 times a second while the
// outline animates; a new size is never held back. Times are system uptime in
// seconds.
class MaskThrottle {
public:
    static constexpr double interval = 1.0 / 30.0;

    struct Decision {
        enum class Kind { ApplyNow, Defer, Nothing } kind = Kind::Nothing;
        double delay = 0;  // seconds, for Defer
    };

    Decision schedule(double now, bool sizeChanged);
    void applied(double now) {
        pending_ = false;
        lastMaskAt_ = now;
    }
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
    double lastMaskAt_ = -1e9;
};

}  // namespace zivo::host
