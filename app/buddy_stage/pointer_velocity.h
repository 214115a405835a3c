#pragma once

#include <QPointF>

#include <deque>

namespace zivo::buddy_stage {

// The speed of a pointer at its release, in points per second: a straight
// line fitted by least squares through the positions of the last 100 ms, so
// one jittery sample does not decide a throw. Zero with fewer than two
// samples in that window or when they all share one time.
class PointerVelocity {
public:
    static constexpr double kWindowMs = 100;

    // A position at `ms`, a time stamp in milliseconds that never decreases.
    void add(double ms, QPointF position);
    QPointF estimate() const;

private:
    struct Sample {
        double ms;
        QPointF position;
    };
    std::deque<Sample> samples_;
};

}  // namespace zivo::buddy_stage
