/*
 * Each frame runs one phase: the shown fill chases the given progress, he celebrates, he runs off,
 * and the run ends. While the bar fills, the distance its tip moves decides whether he runs or
 * stands. With motion reduced the fill takes the progress at once, and a full bar ends the run
 * without any frame. Ending only raises a flag; afterFrame() lowers it and tells the owner.
 */
#include "app/buddy_stage/intro_run_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

using buddy::MascotState;

namespace {

// The drawn bar closes this share of its gap to the progress per second.
constexpr double kFollowRate = 4;
// The fill closes a share of the gap at a time and would never quite arrive, so a gap below this
// is closed outright.
constexpr double kSnap = 0.002;
constexpr double kFull = 0.995;
// A tip that moves this many points or less in a frame does not make him run.
constexpr double kRunThreshold = 0.2;
constexpr double kStopAfter = 0.3;
constexpr double kStride = 41.85;  // points per running cycle
constexpr double kCelebration = 1.6;
constexpr double kExitSpeed = 297.6;  // points per second
constexpr double kExitDistance = 226;

}  // namespace

IntroRunModel::IntroRunModel(double progress, bool reduceMotion)
    : progress_(progress), actor_(MascotState::idle), reduceMotion_(reduceMotion) {
    if (reduceMotion_) {
        shown_ = this->progress();
        actor_.play(MascotState::staticPose, false);
        // onFinished cannot be set during construction, so a run that is over at once is reported
        // by the first afterFrame().
        if (progress_ >= 1) finish();
    } else {
        ticking_ = true;
    }
}

double IntroRunModel::progress() const {
    // std::clamp would let NaN through, so that counts as no progress.
    return std::isnan(progress_) ? 0 : std::clamp(progress_, 0.0, 1.0);
}

QString IntroRunModel::accessibilityValue() const {
    return QString::number(std::lround(progress() * 100)) + QLatin1Char('%');
}

void IntroRunModel::layout(double width) {
    trackLength_ = std::max(0.0, width - kTrackInset);
}

void IntroRunModel::setProgress(double progress) {
    progress_ = progress;
    if (!reduceMotion_) return;
    shown_ = this->progress();
    if (progress_ >= 1) finish();
}

void IntroRunModel::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == reduceMotion_ || finished_) return;
    reduceMotion_ = reduceMotion;
    if (reduceMotion_) {
        ticking_ = false;
        shown_ = progress();
        actor_.play(MascotState::staticPose, false);
        // Celebration and exit need frames to go on, and those stop here, so a run past its
        // progress phase ends now.
        if (progress_ >= 1 || phase_ != Phase::progress) finish();
        return;
    }
    ticking_ = true;
    actor_.play(MascotState::idle, false);
}

void IntroRunModel::frame(double dt) {
    // A frame runs the step of the phase it began in, so the frame that ends
    // one phase does not also advance the next.
    switch (phase_) {
        case Phase::progress:
            stepProgress(dt);
            break;
        case Phase::celebrate:
            if (actor_.state() == MascotState::celebrate && actor_.stateTime() > kCelebration) {
                phase_ = Phase::exit;
                actor_.play(MascotState::exit);
            }
            break;
        case Phase::exit:
            exitX_ += kExitSpeed * dt;
            if (exitX_ > kExitDistance) finish();
            break;
        case Phase::done:
            break;
    }
    actor_.tick(dt);
}

void IntroRunModel::stepProgress(double dt) {
    const double p = progress();
    const double before = shown_;
    // A step of 0.05 s closes 4 * 0.05 = 0.2 of the gap; the cap keeps a long step from
    // overshooting.
    shown_ += (p - shown_) * std::min(kFollowRate * dt, 1.0);
    if (std::abs(p - shown_) < kSnap) shown_ = p;
    const double moved = std::abs(shown_ - before) * trackLength_;
    if (moved > kRunThreshold) {
        stillTime_ = 0;
        // The running cycle follows the distance covered, not the time, so 41.85 points make one
        // full turn and his feet keep pace with the tip.
        runPhase_ += moved / kStride * 2 * std::numbers::pi;
        if (actor_.state() != MascotState::run) actor_.play(MascotState::run);
    } else {
        stillTime_ += dt;
        // The wait keeps him running through short pauses, so uneven progress does not flip him
        // between run and idle.
        if (stillTime_ > kStopAfter && actor_.state() == MascotState::run) actor_.play(MascotState::idle);
    }
    if (p >= 1 && shown_ >= kFull) {
        shown_ = 1;
        phase_ = Phase::celebrate;
        actor_.play(MascotState::celebrate);
    }
}

void IntroRunModel::afterFrame() {
    if (!finishAfterFrame_) return;
    // Lowered before the call, so the end is told once even if the owner calls back in here.
    finishAfterFrame_ = false;
    if (onFinished) onFinished();
}

void IntroRunModel::finish() {
    if (finished_) return;
    finished_ = true;
    phase_ = Phase::done;
    ticking_ = false;
    finishAfterFrame_ = true;
}

QString introPhaseName(IntroRunModel::Phase phase) {
    switch (phase) {
        case IntroRunModel::Phase::progress:
            return QStringLiteral("progress");
        case IntroRunModel::Phase::celebrate:
            return QStringLiteral("celebrate");
        case IntroRunModel::Phase::exit:
            return QStringLiteral("exit");
        case IntroRunModel::Phase::done:
            return QStringLiteral("done");
    }
    return {};
}

}  // namespace zivo::buddy_stage
