#pragma once

#include "app/buddy_stage/climb_sample.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace zivo::buddy_stage {

// The buddy's way into the reminder pop-up: he runs from his spot on the
// strip to the nearer screen edge, jumps onto it, climbs to about the middle
// of the screen, hangs there until the plan is released, then falls into the
// pop-up's scene and lands. The timings are fixed when the plan is made;
// `at` answers the pose for any time, and only `advance` moves the plan's own
// clock, so equal steps give equal plans. Overlay points, y downwards.
class ClimbPlan {
public:
    struct Inputs {
        bool quick = false;  // no pre-roll: short run and climb, released at once
        QSizeF overlaySize{};
        QPointF start{};     // his feet when the climb begins
        QRectF scene{};      // the pop-up's scene
        double ground = 0;   // the y of his feet on the strip
        double unit = 0.48;  // points per design unit
    };

    explicit ClimbPlan(const Inputs& inputs);

    // The pose at time `t` since the climb began.
    ClimbSample at(double t) const;
    // Moves the clock by `dt` (nothing for a step that is not above 0),
    // starting the fall once he may drop; answers every phase entered during
    // the step, in order.
    std::vector<ClimbPhase> advance(double dt);
    // The hang may end. Always true.
    bool release();
    // The pop-up's scene moved; the fall aims at it from the next sample on.
    void setScene(const QRectF& scene) { scene_ = scene; }

    bool quick() const { return inputs_.quick; }
    const QSizeF& overlaySize() const { return inputs_.overlaySize; }
    const QPointF& start() const { return inputs_.start; }
    double ground() const { return inputs_.ground; }
    double unit() const { return inputs_.unit; }
    const QRectF& scene() const { return scene_; }

    int side() const { return side_; }  // +1: the right screen edge
    double runTime() const { return runTime_; }
    double jumpTime() const { return jumpTime_; }
    double climbTime() const { return climbTime_; }
    int climbSteps() const { return climbSteps_; }
    double jumpRise() const { return jumpRise_; }
    double clock() const { return clock_; }
    bool released() const { return released_; }
    std::optional<double> fallStart() const { return fallStart_; }
    std::optional<QPointF> fallFrom() const { return fallFrom_; }
    double fallTime() const { return fallTime_; }

    double edgeX() const { return edgeX_; }
    double hangY() const { return hangY_; }
    double jumpEnd() const { return runTime_ + jumpTime_; }
    double climbEnd() const { return jumpEnd() + climbTime_; }
    std::optional<double> landEnd() const;
    // Steps climbed by time `t`, 0 to `climbSteps`.
    double climbProgress(double t) const;
    double targetUnit() const;
    QPointF targetFeet() const;
    ClimbPhase phase() const { return at(clock_).phase; }

private:
    QPointF hangPoint() const;
    void startFall();

    Inputs inputs_;
    QRectF scene_;
    int side_ = 1;
    double edgeX_ = 0;
    double hangY_ = 0;
    double runTime_ = 0;
    double jumpTime_ = 0;
    double climbTime_ = 0;
    int climbSteps_ = 1;
    double jumpRise_ = 0;
    double clock_ = 0;
    bool released_ = false;
    std::optional<double> fallStart_;
    std::optional<QPointF> fallFrom_;
    double fallTime_ = 1;
};

}  // namespace zivo::buddy_stage
