#include "app/buddy_stage/climb_plan.h"

#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/rig/rig_gait.h"
#include "app/buddy_stage/stage_clamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

using buddy::MascotEmotion;
using buddy::MascotState;

namespace {

constexpr double kPi = std::numbers::pi;
// Each climbing step wins this many design units.
constexpr double kStepRise = 24;
// The landing plays the end of the leap-in: the last 0.35 s of its 2.4 s.
constexpr double kClimbLandTime = 0.35;
constexpr double kLeapInEnd = 2.4;
constexpr double kSceneDesignWidth = 280;

}  // namespace

ClimbPlan::ClimbPlan(const Inputs& inputs) : inputs_(inputs), scene_(inputs.scene) {
    const double width = inputs.overlaySize.width();
    const double height = inputs.overlaySize.height();
    const double unit = inputs.unit;
    side_ = inputs.start.x() >= width / 2 ? 1 : -1;
    edgeX_ = side_ < 0 ? 30 * unit : width - 30 * unit;
    // About the middle of the screen (70 % down for a quick plan), and always
    // at least 60 units above the strip.
    const double k = inputs.quick ? 0.3 : 0.5;
    hangY_ = std::min(inputs.ground - 60 * unit, height * (1 - k) + 121 * unit);

    const double run = std::abs(edgeX_ - inputs.start.x());
    runTime_ = inputs.quick ? clampTo(run / 1800, 0.12, 0.25) : clampTo(run / 560, 0.4, 2.2);
    jumpTime_ = inputs.quick ? 0.08 : 0.35;
    const double rise = unit > 0 ? std::max(0.0, (inputs.ground - hangY_) / unit) : 0;
    climbSteps_ = std::max(1, int(std::round(0.8 * rise / kStepRise)));
    // The jump covers what the steps do not.
    jumpRise_ = std::max(0.0, rise - kStepRise * climbSteps_) * unit;
    if (inputs.quick) {
        climbTime_ = 0.4;
    } else {
        // A long plan aims at 6.3 s from the start to the top.
        const double rate = clampTo(climbSteps_ / clampTo(6.3 - runTime_ - jumpTime_, 1.5, 5.5), 2.6, 4.8);
        climbTime_ = climbSteps_ / rate;
    }
    released_ = inputs.quick;
}

std::optional<double> ClimbPlan::landEnd() const {
    if (!fallStart_) return std::nullopt;
    return *fallStart_ + fallTime_ + kClimbLandTime;
}

double ClimbPlan::climbProgress(double t) const {
    return clampTo((t - jumpEnd()) / climbTime_, 0, 1) * climbSteps_;
}

double ClimbPlan::targetUnit() const {
    return scene_.width() / kSceneDesignWidth;
}

QPointF ClimbPlan::targetFeet() const {
    return {scene_.center().x(), scene_.bottom() - buddy::groundOffset(buddy::MascotLayout::scene) * targetUnit()};
}

QPointF ClimbPlan::hangPoint() const {
    return {edgeX_ - 6 * inputs_.unit * side_, hangY_};
}

bool ClimbPlan::release() {
    released_ = true;
    return true;
}

std::vector<ClimbPhase> ClimbPlan::advance(double dt) {
    if (!(dt > 0)) return {};
    const ClimbPhase before = phase();
    const double previous = clock_;
    clock_ += dt;
    // A plan released while he hangs falls from this step on; one released
    // early falls as soon as the climb ends.
    if (!fallStart_ && released_ && clock_ >= climbEnd()) fallStart_ = std::max(climbEnd(), previous);
    if (fallStart_ && !fallFrom_ && clock_ >= *fallStart_) startFall();
    const ClimbPhase after = phase();
    std::vector<ClimbPhase> entered;
    for (int p = int(before) + 1; p <= int(after); ++p) entered.push_back(ClimbPhase(p));
    return entered;
}

void ClimbPlan::startFall() {
    fallFrom_ = hangPoint();
    const QPointF target = targetFeet();
    const double dx = std::abs(target.x() - fallFrom_->x());
    const double dy = std::abs(target.y() - fallFrom_->y());
    const double e = std::sqrt(dy / 1800);
    fallTime_ =
        inputs_.quick ? clampTo(0.4 * e + 0.3 + dx / 4000, 0.4, 0.7) : clampTo(0.6 * e + 0.45 + dx / 3000, 0.6, 1.5);
}

ClimbSample ClimbPlan::at(double t) const {
    const double unit = inputs_.unit;
    const double ground = inputs_.ground;
    ClimbSample s{.scale = unit, .emotion = MascotEmotion::excited};
    if (t < runTime_) {
        const double u = clampTo(t / runTime_, 0, 1);
        s.phase = ClimbPhase::run;
        s.feet = {inputs_.start.x() + u * u * (1.6 - 0.6 * u) * (edgeX_ - inputs_.start.x()), ground};
        s.facing = side_;
        s.state = MascotState::run;
        s.time = t;
        return s;
    }
    if (t < jumpEnd()) {
        const double c = (t - runTime_) / jumpTime_;
        s.phase = ClimbPhase::jump;
        s.feet = {edgeX_, ground - (2 - c) * c * jumpRise_ - 10 * unit * std::sin(c * kPi)};
        s.facing = side_;
        s.state = MascotState::climb;
        s.time = 0;
        s.runPhase = 0;
        return s;
    }
    if (t < climbEnd()) {
        const double p = climbProgress(t);
        s.phase = ClimbPhase::climb;
        s.feet = {edgeX_, ground - jumpRise_ - unit * buddy::RigGait::climbRise(p)};
        s.facing = side_;
        s.state = MascotState::climb;
        s.time = t - jumpEnd();
        s.runPhase = 2 * kPi * p;
        return s;
    }
    if (!fallStart_ || t < *fallStart_) {
        // He turns to face the screen and sways a little from his grip.
        const double since = t - climbEnd();
        s.phase = ClimbPhase::hang;
        s.feet = hangPoint();
        s.facing = -side_;
        s.state = MascotState::hang;
        s.time = since;
        s.tilt = side_ * 0.06 * std::sin(2.4 * since);
        s.runPhase = 2 * kPi * climbSteps_;
        s.blendFrom = MascotState::climb;
        s.blendFromTime = climbTime_;
        s.blend = clampTo(since / 0.3, 0, 1);
        return s;
    }
    const QPointF target = targetFeet();
    const double fallEnd = *fallStart_ + fallTime_;
    if (t < fallEnd) {
        const QPointF from = fallFrom_.value_or(hangPoint());
        const double f = (t - *fallStart_) / fallTime_;
        const double g = std::max(0.0, target.y() - from.y());
        // A leap up and over, higher the further he has to drop.
        const double arc = 52 + g + 2 * std::sqrt(26 * (g + 26));
        s.phase = ClimbPhase::fall;
        s.feet = {from.x() + (target.x() - from.x()) * f, from.y() + (target.y() - from.y()) * f - arc * f * (1 - f)};
        s.facing = from.x() <= target.x() ? 1 : -1;
        s.state = MascotState::fall;
        s.time = t - *fallStart_;
        s.tilt = s.facing * 0.25 * std::sin(f * kPi);
        s.emotion = MascotEmotion::scared;
        s.scale = unit + (targetUnit() - unit) * f * f * (3 - 2 * f);
        return s;
    }
    // He lands where the pop-up's stage shows him next: the end of its leap-in.
    s.phase = t >= fallEnd + kClimbLandTime ? ClimbPhase::done : ClimbPhase::land;
    s.feet = target;
    s.facing = 1;
    s.state = MascotState::leapIn;
    s.time = std::min(t - fallEnd + kLeapInEnd - kClimbLandTime, kLeapInEnd);
    s.emotion = MascotEmotion::none;
    s.scale = targetUnit();
    s.scene = scene_;
    return s;
}

}  // namespace zivo::buddy_stage
