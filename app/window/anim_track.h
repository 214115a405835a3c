#pragma once

#include <functional>

namespace zivo::window {

using Curve = double (*)(double);
double easeOutCubic(double x);
double easeInCubic(double x);

// One animated value on the window's own clock (seconds). The owner updates
// it each frame and calls the completion it hands back, after the frame.
class AnimTrack {
public:
    explicit AnimTrack(double value) : value_(value), target_(value) {}

    double value() const { return value_; }
    bool active() const { return active_; }

    // Already at the target: inactive at once, and `onDone` runs now.
    void animateTo(double seconds, Curve curve, double target, double now, std::function<void()> onDone = {});
    // The completion to call when the track arrived in this update.
    std::function<void()> update(double now);
    void jumpTo(double value);

private:
    double value_;
    double target_;
    double from_ = 0;
    double startTime_ = 0;
    double duration_ = 0;
    Curve curve_ = easeOutCubic;
    bool active_ = false;
    std::function<void()> onDone_;
};

}  // namespace zivo::window
