/*
 * Eases a number from its current value to a target on a clock the caller passes in, handing the
 * completion over once on arrival.
 */
#include "app/window/anim_track.h"

#include <algorithm>
#include <utility>

namespace zivo::window {

double easeOutCubic(double x) {
    const double u = 1 - x;
    return 1 - u * u * u;
}

double easeInCubic(double x) {
    return x * x * x;
}

void AnimTrack::animateTo(double seconds, Curve curve, double target, double now, std::function<void()> onDone) {
    target_ = target;
    if (value_ != target) {
        // Retargeting mid-way starts from the current value and replaces the earlier completion,
        // which then never runs.
        onDone_ = std::move(onDone);
        from_ = value_;
        startTime_ = now;
        duration_ = seconds;
        curve_ = curve;
        active_ = true;
        return;
    }
    active_ = false;
    onDone_ = {};
    if (onDone) onDone();
}

std::function<void()> AnimTrack::update(double now) {
    if (!active_) return {};
    // A zero duration counts as arrived, which avoids dividing by zero.
    const double p = duration_ == 0 ? 1 : (now - startTime_) / duration_;
    if (p >= 1) {
        value_ = target_;
        active_ = false;
        return std::exchange(onDone_, {});
    }
    value_ = from_ + (target_ - from_) * curve_(std::clamp(p, 0.0, 1.0));
    return {};
}

void AnimTrack::jumpTo(double value) {
    value_ = target_ = value;
    active_ = false;
    onDone_ = {};
}

}  // namespace zivo::window
