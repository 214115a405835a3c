#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/climb_sample.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace zivo::buddy_stage {

// The stretches of one carry: picked up, hanging from the pointer, let go and
// falling, landing, over.
enum class DragPhase { grab, dangle, drop, land, done };

QString dragPhaseName(DragPhase phase);

// The physics of one carry on the entrance overlay: the buddy hangs by one
// hand from a pivot that follows the pointer and swings like a pendulum on
// it; let go, he falls and lands at most 2.88 points below where he was let
// go. Only `tick` moves time. Overlay points, y downwards.
class BuddyDrag {
public:
    static constexpr double kUnit = 0.48;  // points per design unit

    BuddyDrag(QSizeF overlaySize, QPointF target, QPointF hand, QPointF pivot, QPointF stripOrigin, double floor);

    // Picked up from the strip window `strip` (overlay points) with the
    // pointer at `pointer` (strip-window points), where he stood at `stripX`
    // (the pointer's x stands in when that is not known): his feet start
    // exactly where he stood.
    static BuddyDrag fromStrip(QSizeF overlaySize, const QRectF& strip, std::optional<double> stripX, QPointF pointer,
                               QPointF hand);

    // The pointer moved (overlay points); only while he hangs. He is kept on
    // the overlay, his feet at least 4 points above its bottom.
    void move(QPointF pointer);
    // Let go with the pointer's velocity in points per second; only while he hangs.
    void release(QPointF velocity);
    void tick(double dt);
    // The pose to draw, tagged `fall`.
    ClimbSample sample() const;

    QPointF feet() const;
    buddy::MascotState state() const;
    buddy::MascotEmotion emotion() const;
    double squash() const;
    // The pendulum's length in points.
    double length() const;

    const QSizeF& overlaySize() const { return overlaySize_; }
    const QPointF& target() const { return target_; }
    const QPointF& hand() const { return hand_; }
    const QPointF& pivot() const { return pivot_; }
    const QPointF& stripOrigin() const { return stripOrigin_; }
    double floor() const { return floor_; }
    DragPhase phase() const { return phase_; }
    // Every phase entered, starting with `grab`.
    const std::vector<DragPhase>& history() const { return history_; }
    const QPointF& handVelocity() const { return handVelocity_; }
    const QPointF& fallVelocity() const { return fallVelocity_; }
    double angle() const { return angle_; }
    double spin() const { return spin_; }
    double phaseTime() const { return phaseTime_; }
    double age() const { return age_; }

private:
    bool hanging() const { return phase_ == DragPhase::grab || phase_ == DragPhase::dangle; }
    QPointF clamped(QPointF pointer) const;
    void go(DragPhase phase);
    void swing(double dt);
    void fall(double dt);

    QSizeF overlaySize_;
    QPointF target_;
    QPointF hand_;
    QPointF pivot_;
    QPointF stripOrigin_;
    double floor_;
    DragPhase phase_ = DragPhase::grab;
    std::vector<DragPhase> history_{DragPhase::grab};
    QPointF handVelocity_;
    QPointF fallVelocity_;
    double angle_ = 0;
    double spin_ = 0;
    double phaseTime_ = 0;
    double age_ = 0;
};

}  // namespace zivo::buddy_stage
