#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy_stage/mascot_actor.h"

#include <functional>

namespace zivo::buddy_stage {

// How the buddy comes onto the stage: not yet (hidden), running in from the
// side, or already standing there after climbing in.
enum class MascotStageEntry { hidden, runIn, landed };

// What the stage's owner decides about one delivery.
struct MascotStageInputs {
    buddy::MascotEmotion emotion = buddy::MascotEmotion::none;
    int nudgeLevel = 0;
    bool snoozed = false;
    bool leaving = false;
    bool startFacingRight = false;
    bool exitLeft = false;
    MascotStageEntry entry = MascotStageEntry::runIn;
};

// The decisions of the stage on which the buddy performs one delivery: the
// run-in's slide, the moment the sign counts as shown, the holding pose for
// the nudge level or a snooze, and the run-off. Its view lays it out, steps it
// once a frame while ticking() holds, draws its actor and runs afterFrame()
// after each frame's paint. `delivered` and `exitDone` never go back.
class MascotStageModel {
public:
    MascotStageModel(const MascotStageInputs& inputs, bool reduceMotion);
    MascotStageModel(const MascotStageModel&) = delete;
    MascotStageModel& operator=(const MascotStageModel&) = delete;

    // Told once when the sign has been shown.
    std::function<void()> onDelivered;
    // Told once, after the frame in which the buddy has left.
    std::function<void()> onExitDone;

    // The stage's width and the buddy box's width, in points.
    void layout(double stageWidth, double buddyWidth);
    void setInputs(const MascotStageInputs& inputs);
    // The desktop turned motion down or up: he stands still where he is (the
    // sign counts as shown after the next frame, a leave ends at once), or
    // carries on from there.
    void setReduceMotion(bool reduceMotion);
    // One frame step of dt seconds (above 0, at most 0.1).
    void frame(double dt);
    // The frame has been painted: run what waited for it.
    void afterFrame();
    bool hasAfterFrameWork() const { return deliverAfterFrame_ || exitDoneAfterFrame_; }

    const MascotActor& actor() const { return actor_; }
    MascotActor& actor() { return actor_; }
    const MascotStageInputs& inputs() const { return inputs_; }
    bool ticking() const { return ticking_; }
    bool delivered() const { return delivered_; }
    bool exitDone() const { return exitDone_; }
    bool reduceMotion() const { return reduceMotion_; }
    double slideX() const { return slideX_; }
    double facing() const { return facing_; }
    double emotionStart() const { return emotionStart_; }

private:
    void land();
    // The run-in's place at the actor's time in it.
    void slideIn();
    void markDelivered();
    void applyMode();
    void finishExit();
    void startTicking() { ticking_ = !exitDone_; }

    MascotStageInputs inputs_;
    MascotActor actor_;
    bool reduceMotion_;
    bool ticking_ = false;
    bool delivered_ = false;
    bool exitDone_ = false;
    bool deliverAfterFrame_ = false;
    bool exitDoneAfterFrame_ = false;
    double slideX_ = 0;
    double stageWidth_ = 0;
    double buddyWidth_ = 0;
    double facing_ = 1;
    double emotionStart_ = 0;
};

}  // namespace zivo::buddy_stage
