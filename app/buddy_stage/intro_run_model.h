#pragma once

#include "app/buddy_stage/mascot_actor.h"

#include <QString>

#include <functional>

namespace zivo::buddy_stage {

// The first-run intro: the buddy runs along a progress bar at the tip of its
// filled part, celebrates when it is full and runs off to the right. The owner
// gives the progress; this decides what is drawn and when the run is over. Its
// view lays it out, steps it once a frame while ticking() holds and runs
// afterFrame() after each frame's paint.
class IntroRunModel {
public:
    enum class Phase { progress, celebrate, exit, done };

    // The bar leaves this much room at its two ends together, in points.
    static constexpr double kTrackInset = 32;

    IntroRunModel(double progress, bool reduceMotion);
    IntroRunModel(const IntroRunModel&) = delete;
    IntroRunModel& operator=(const IntroRunModel&) = delete;

    // Told once, after the frame in which the run ended.
    std::function<void()> onFinished;

    void layout(double width);
    void setProgress(double progress);
    // The desktop turned motion down (he stands still at the bar's fill, and
    // a run already celebrating or leaving ends) or up again (he runs on).
    void setReduceMotion(bool reduceMotion);
    // One frame step of dt seconds (above 0, at most 0.1).
    void frame(double dt);
    // The frame has been painted: run what waited for it.
    void afterFrame();
    bool hasAfterFrameWork() const { return finishAfterFrame_; }

    // The progress as given, clamped to 0..1.
    double progress() const;
    // The progress as a whole percentage for assistive technology: "13%".
    QString accessibilityValue() const;

    const MascotActor& actor() const { return actor_; }
    bool ticking() const { return ticking_; }
    bool reduceMotion() const { return reduceMotion_; }
    Phase phase() const { return phase_; }
    double shown() const { return shown_; }
    double runPhase() const { return runPhase_; }
    double stillTime() const { return stillTime_; }
    double exitX() const { return exitX_; }
    double trackLength() const { return trackLength_; }

private:
    void stepProgress(double dt);
    void finish();

    double progress_;
    MascotActor actor_;
    bool reduceMotion_;
    bool ticking_ = false;
    bool finished_ = false;
    bool finishAfterFrame_ = false;
    Phase phase_ = Phase::progress;
    double shown_ = 0;
    double runPhase_ = 0;
    double stillTime_ = 0;
    double exitX_ = 0;
    double trackLength_ = 0;
};

QString introPhaseName(IntroRunModel::Phase phase);

}  // namespace zivo::buddy_stage
