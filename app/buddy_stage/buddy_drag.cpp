/*
 * Simulates one carry of the buddy, from pick-up to standing again. move only sets a target; tick
 * pulls the pivot towards it and swings him, and release switches tick over to falling until his
 * feet reach floor_. The pivot and the angle are the state that is integrated, while the feet are
 * derived from them, so code that places him must set the pivot. The phase selects the step, the
 * pose and the emotion, and it is changed through go.
 */
#include "app/buddy_stage/buddy_drag.h"

#include "app/base/enum_names.h"
#include "app/buddy_stage/stage_clamp.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

using buddy::MascotEmotion;
using buddy::MascotState;

namespace {

// The names follow the order of the enumerators in DragPhase.
constexpr auto kPhaseNames = enumNames<DragPhase>({"grab", "dangle", "drop", "land", "done"});

constexpr double kGrabTime = 0.18;
constexpr double kExcitedAfter = 0.9;
constexpr double kLandTime = 0.6;
// Shorter than kLandTime, so he stands upright for the last 0.15 s of the landing.
constexpr double kSquashTime = 0.45;
// His feet never come closer than this to the overlay's bottom.
constexpr double kBottomGap = 4;
// He is put down at most this much lower than where he was let go.
constexpr double kDropAllowance = 2.88;
// In radians, about 63 degrees to either side.
constexpr double kMaxSwing = 1.1;
constexpr double kSideMargin = 20;

// Turns p about the origin by a radians: (0, 10) turned by a quarter turn becomes (-10, 0).
QPointF rotated(QPointF p, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

}  // namespace

QString dragPhaseName(DragPhase phase) {
    return kPhaseNames.name(phase);
}

BuddyDrag::BuddyDrag(QSizeF overlaySize, QPointF target, QPointF hand, QPointF pivot, QPointF stripOrigin, double floor)
    : overlaySize_(overlaySize),
      target_(target),
      hand_(hand),
      pivot_(pivot),
      stripOrigin_(stripOrigin),
      floor_(floor) {}

BuddyDrag BuddyDrag::fromStrip(QSizeF overlaySize, const QRectF& strip, std::optional<double> stripX, QPointF pointer,
                               QPointF hand) {
    const double floor = strip.bottom() - 4.8;
    // The hand is an offset from the feet in design units, with a negative y for a hand above
    // them. With the floor at 1075.2, he stands at x 900 and a hand of (10, -100) puts the pivot
    // at (904.8, 1027.2).
    const QPointF pivot = QPointF(strip.left() + stripX.value_or(pointer.x()), floor) + kUnit * hand;
    // The target is the pointer while the pivot is still where his hand was, so the first ticks
    // draw him to the pointer instead of making him jump.
    return BuddyDrag(overlaySize, strip.topLeft() + pointer, hand, pivot, strip.topLeft(), floor);
}

QPointF BuddyDrag::feet() const {
    return pivot_ + rotated(-kUnit * hand_, angle_);
}

double BuddyDrag::length() const {
    return kUnit * std::hypot(hand_.x(), hand_.y());
}

MascotState BuddyDrag::state() const {
    switch (phase_) {
        case DragPhase::grab:
        case DragPhase::dangle:
            return MascotState::dangle;
        case DragPhase::drop:
            return MascotState::fall;
        case DragPhase::land:
        case DragPhase::done:
            break;
    }
    return MascotState::idle;
}

MascotEmotion BuddyDrag::emotion() const {
    switch (phase_) {
        case DragPhase::grab:
        case DragPhase::drop:
            return MascotEmotion::scared;
        case DragPhase::dangle:
            // The age runs from the pick-up and not from the start of this phase, so he turns
            // excited about 0.72 s into the dangle.
            return age_ >= kExcitedAfter ? MascotEmotion::excited : MascotEmotion::scared;
        case DragPhase::land:
        case DragPhase::done:
            break;
    }
    return MascotEmotion::happy;
}

double BuddyDrag::squash() const {
    if (phase_ != DragPhase::land) return 1;
    // Down to 0.78, up past upright to 1.05, and back to 1.
    const double u = clampTo(phaseTime_ / kSquashTime, 0, 1);
    // He is lowest at 0.1125 s, tallest at 0.27 s and back to 1 at 0.45 s; the pieces meet at 0.78
    // and 1.05, so the height does not jump.
    if (u < 0.25) return 1 - (u / 0.25) * 0.22;
    if (u < 0.6) return 0.78 + ((u - 0.25) / 0.35) * 0.27;
    return 1.05 - ((u - 0.6) / 0.4) * 0.05;
}

QPointF BuddyDrag::clamped(QPointF pointer) const {
    // A straight-hanging buddy keeps his feet 4 points above the bottom.
    const double lowest = std::max(0.0, overlaySize_.height() + kUnit * hand_.y() - kBottomGap);
    // On an overlay 1080 high, a hand at y -100 hangs 48 points above the feet, so the pointer
    // counts no lower than 1028.
    return {clampTo(pointer.x(), 0, overlaySize_.width()), clampTo(pointer.y(), 0, lowest)};
}

void BuddyDrag::move(QPointF pointer) {
    if (hanging()) target_ = clamped(pointer);
}

void BuddyDrag::release(QPointF velocity) {
    if (!hanging()) return;
    // Blends the reported pointer speed with the pivot's own, and the limit keeps the sideways
    // drift below within 210 points per second.
    const double speed = clampTo(0.6 * velocity.x() + 0.4 * handVelocity_.x(), -1400, 1400);
    // The floor is fixed here from the feet as they hang: feet at 600 give 602.88, while feet at
    // 1075 on a 1080 high overlay give 1076.
    floor_ = std::min(overlaySize_.height() - kBottomGap, feet().y() + kDropAllowance);
    // A little drift sideways, and no speed downwards yet.
    fallVelocity_ = {0.15 * speed, 0};
    go(DragPhase::drop);
}

void BuddyDrag::go(DragPhase phase) {
    phase_ = phase;
    // Time left over from the previous phase is dropped, so each phase counts from zero.
    phaseTime_ = 0;
    history_.push_back(phase);
}

void BuddyDrag::tick(double dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones;
    // swing divides by dt.
    if (!(dt > 0) || phase_ == DragPhase::done) return;
    age_ += dt;
    phaseTime_ += dt;
    switch (phase_) {
        case DragPhase::grab:
        case DragPhase::dangle:
            swing(dt);
            if (phase_ == DragPhase::grab && phaseTime_ >= kGrabTime) go(DragPhase::dangle);
            break;
        case DragPhase::drop:
            fall(dt);
            break;
        case DragPhase::land:
            if (phaseTime_ >= kLandTime) go(DragPhase::done);
            break;
        case DragPhase::done:
            break;
    }
}

// A pendulum on a pivot that follows the pointer closely: the pivot's
// sideways acceleration kicks the swing, gravity and damping settle it.
void BuddyDrag::swing(double dt) {
    // The exponential makes the pull independent of the frame rate; at 60 frames a second the
    // pivot covers about 41% of the remaining way per tick.
    const QPointF next = pivot_ + (target_ - pivot_) * (1 - std::exp(-32 * dt));
    const QPointF velocity = (next - pivot_) / dt;
    const double accel = clampTo((velocity.x() - handVelocity_.x()) / dt, -20000, 20000);
    handVelocity_ = velocity;
    pivot_ = next;
    // The lower limit keeps the divisions by l bounded when the hand is very close to the feet.
    const double l = std::max(10.0, length());
    const double theta = angle_;
    // The spin is updated first and the angle then uses the new value, an order that keeps the
    // oscillation from gaining energy as a plain forward step would.
    spin_ += (-(1300 / l) * std::sin(theta) - (accel / l) * std::cos(theta) * 0.5 - 3.2 * spin_) * dt;
    angle_ = clampTo(theta + spin_ * dt, -kMaxSwing, kMaxSwing);
}

void BuddyDrag::fall(double dt) {
    fallVelocity_ = {fallVelocity_.x() * std::exp(-1.2 * dt), fallVelocity_.y() + 2600 * dt};
    pivot_ += fallVelocity_ * dt;
    angle_ *= std::exp(-6 * dt);
    pivot_.setX(clampTo(pivot_.x(), kSideMargin, overlaySize_.width() - kSideMargin));
    // Taken after the tilt has shrunk, because straightening up moves the feet as well as falling
    // does. Hanging straight at 60 frames a second, he drops 0.72, 2.17 and then 4.33 points, so
    // he passes the 2.88 allowance on the third tick.
    const QPointF at = feet();
    if (at.y() >= floor_) {
        // Upright, feet on the floor where they came down.
        angle_ = 0;
        // Setting the angle to zero would shift the feet, so the pivot is placed anew from the
        // spot where they touched down.
        pivot_ = QPointF(at.x(), floor_) + kUnit * hand_;
        go(DragPhase::land);
    }
}

ClimbSample BuddyDrag::sample() const {
    const bool down = phase_ == DragPhase::land || phase_ == DragPhase::done;
    const QPointF at = feet();
    // The landing is timed from its own start, the other phases from the pick-up; in `done` the
    // age stands still because tick returns early.
    return ClimbSample{.phase = ClimbPhase::fall,
                       .feet = down ? QPointF(at.x(), floor_) : at,
                       .scale = kUnit,
                       .facing = 1,
                       .state = state(),
                       .time = phase_ == DragPhase::land ? phaseTime_ : age_,
                       .tilt = angle_,
                       .emotion = emotion(),
                       .swing = spin_};
}

}  // namespace zivo::buddy_stage
