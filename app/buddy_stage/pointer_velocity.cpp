/*
 * Holds the pointer samples of a sliding time window and fits a line through them for a velocity.
 * add() drops the old samples, so the window ends at the newest sample, not at the moment
 * estimate() is called.
 */
#include "app/buddy_stage/pointer_velocity.h"

namespace zivo::buddy_stage {

void PointerVelocity::add(double ms, QPointF position) {
    samples_.push_back({ms, position});
    while (samples_.front().ms < ms - kWindowMs) samples_.pop_front();
}

QPointF PointerVelocity::estimate() const {
    if (samples_.size() < 2) return {};
    // Times relative to the newest sample keep the sums small.
    const double t0 = samples_.back().ms;
    double st = 0, stt = 0;
    QPointF sp, stp;
    for (const Sample& s : samples_) {
        const double t = (s.ms - t0) / 1000;
        st += t;
        stt += t * t;
        sp += s.position;
        stp += t * s.position;
    }
    const double n = double(samples_.size());
    const double denominator = n * stt - st * st;
    // When all samples share one time, every t is 0 and so is this, and the division would fail.
    if (denominator <= 1e-12) return {};
    return (n * stp - st * sp) / denominator;
}

}  // namespace zivo::buddy_stage
