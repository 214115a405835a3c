/*
 * Takes one delivery from the run-in through the shown sign and a holding pose to the run-off.
 * Inputs and frame steps choose the actor's state, and the sideways slide follows from that state.
 * The delivered and exit-done flags are set once and never cleared, which is what limits each
 * callback to one call. Under reduced motion nothing ticks, so the outcome is parked in flags and
 * afterFrame() must still be called for it to take effect.
 */
#include "app/buddy_stage/mascot_stage_model.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

using buddy::MascotEvent;
using buddy::MascotState;

namespace {

// The run-in: 90 % of the way at an even pace in 1.1 s, the last 10 % eased
// until 1.5 s.
constexpr double kEvenRun = 1.1;
constexpr double kEaseIn = 0.4;
// Just past the sign's cue, so holding the sign again does not announce it.
constexpr double kSignHeld = 2.81;
constexpr double kSignShown = 2.8;
constexpr double kLandedAt = 1.5;
// The exit covers this many stage widths a second.
constexpr double kExitSpeed = 0.9;

// Share of the way covered after t seconds. At 0.55 s it is 0.45; at 1.3 s the ease is half
// through, giving 0.9 + 0.1 * 0.75 = 0.975. The clamp holds it at 1 from 1.5 s on.
double runInProgress(double t) {
    if (t < kEvenRun) return 0.9 * t / kEvenRun;
    const double e = std::clamp((t - kEvenRun) / kEaseIn, 0.0, 1.0);
    return 0.9 + 0.1 * (1 - (1 - e) * (1 - e));
}

// A snooze outranks the nudge level, and levels above 3 keep the third nudge's pose.
MascotState holdingState(const MascotStageInputs& inputs) {
    if (inputs.snoozed) return MascotState::snoozeReaction;
    if (inputs.nudgeLevel <= 0) return MascotState::reminderDelivery;
    if (inputs.nudgeLevel == 1) return MascotState::nudge1;
    if (inputs.nudgeLevel == 2) return MascotState::nudge2;
    return MascotState::nudge3;
}

}  // namespace

MascotStageModel::MascotStageModel(const MascotStageInputs& inputs, bool reduceMotion)
    : inputs_(inputs), actor_(MascotState::reminderDelivery), reduceMotion_(reduceMotion) {
    actor_.onEvent = [this](MascotEvent event) {
        if (event == MascotEvent::deliverySignShown) markDelivered();
    };
    facing_ = inputs_.startFacingRight ? 1 : -1;
    if (inputs_.entry == MascotStageEntry::landed) land();
    if (inputs_.entry == MascotStageEntry::hidden) return;
    if (reduceMotion_) {
        slideX_ = 0;
        // The callbacks are assigned only after construction, so delivering here would reach
        // nobody; the flag makes it wait for afterFrame().
        if (!delivered_) deliverAfterFrame_ = true;
        if (inputs_.leaving) finishExit();
        return;
    }
    startTicking();
}

void MascotStageModel::layout(double stageWidth, double buddyWidth) {
    stageWidth_ = stageWidth;
    buddyWidth_ = buddyWidth;
    // The first frame after a start passes no time, so the run-in's place is
    // set here too: otherwise that frame would show him at the centre.
    if (stageWidth_ > 0 && !reduceMotion_ && actor_.state() == MascotState::reminderDelivery) slideIn();
}

void MascotStageModel::slideIn() {
    // Distance from the centre at which his box is just out of sight: 240 points for a 400-point
    // stage and an 80-point box. Facing right, he starts at -240 and is at -24 when 90 % of the
    // run is done.
    const double offStage = stageWidth_ / 2 + buddyWidth_ / 2;
    const double slide = -facing_ * offStage * (1 - runInProgress(actor_.stateTime()));
    slideX_ = slide == 0 ? 0 : slide;  // at rest, not at a signed zero
}

void MascotStageModel::setInputs(const MascotStageInputs& inputs) {
    const MascotStageInputs old = inputs_;
    inputs_ = inputs;
    // Emotion time counts on the actor's clock, so a new emotion starts from its beginning while
    // an unchanged one runs on.
    if (inputs.emotion != old.emotion) emotionStart_ = actor_.clock();
    if (old.entry == MascotStageEntry::hidden && inputs.entry != MascotStageEntry::hidden) {
        if (inputs.entry == MascotStageEntry::landed) land();
        if (!reduceMotion_) {
            startTicking();
        } else if (!delivered_) {
            deliverAfterFrame_ = true;
        }
    } else if (inputs.entry == MascotStageEntry::hidden && old.entry != MascotStageEntry::hidden) {
        ticking_ = false;
    }
    if (inputs.nudgeLevel != old.nudgeLevel || inputs.snoozed != old.snoozed || inputs.leaving != old.leaving)
        applyMode();
}

void MascotStageModel::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == reduceMotion_) return;
    reduceMotion_ = reduceMotion;
    if (exitDone_ || inputs_.entry == MascotStageEntry::hidden) return;
    if (reduceMotion_) {
        ticking_ = false;
        slideX_ = 0;
        if (inputs_.leaving) {
            finishExit();
        } else if (!delivered_) {
            deliverAfterFrame_ = true;
        }
        return;
    }
    applyMode();
    // Needed besides applyMode(), which returns early before delivery and starts the ticking
    // itself only for a leave.
    startTicking();
}

void MascotStageModel::frame(double dt) {
    actor_.tick(dt);
    // Before the first layout only the actor advances, as no slide can be worked out without a
    // width.
    if (!(stageWidth_ > 0)) return;
    const double offStage = stageWidth_ / 2 + buddyWidth_ / 2;
    if (actor_.state() == MascotState::reminderDelivery) slideIn();
    if (actor_.state() == MascotState::exit) {
        slideX_ += facing_ * stageWidth_ * kExitSpeed * dt;
        if (std::abs(slideX_) > offStage) finishExit();
    }
    // A second route to delivery beside the actor's event; whichever comes first counts, since
    // markDelivered() acts once.
    if (actor_.state() == MascotState::reminderDelivery && actor_.stateTime() >= kSignShown && !delivered_)
        markDelivered();
}

void MascotStageModel::afterFrame() {
    if (deliverAfterFrame_) {
        deliverAfterFrame_ = false;
        markDelivered();
    }
    // Tested after the delivery because markDelivered() can itself finish a leave under reduced
    // motion, and that exit is then told in the same call.
    if (exitDoneAfterFrame_) {
        exitDoneAfterFrame_ = false;
        if (onExitDone) onExitDone();
    }
}

void MascotStageModel::land() {
    facing_ = 1;
    slideX_ = 0;
    // Starting at 1.5 s, where the run-in's progress is already 1, keeps later slideIn() calls at
    // the centre.
    actor_.play(MascotState::reminderDelivery, false, true, kLandedAt);
}

void MascotStageModel::markDelivered() {
    if (delivered_) return;
    // Set before the callback, so inputs changed from inside it already find the sign delivered.
    delivered_ = true;
    if (onDelivered) onDelivered();
    applyMode();
}

void MascotStageModel::applyMode() {
    if (reduceMotion_) {
        if (inputs_.leaving) finishExit();
        return;
    }
    if (inputs_.leaving) {
        // Further input changes during the run-off must neither restart it nor turn him round.
        if (actor_.state() != MascotState::exit) {
            facing_ = inputs_.exitLeft ? -1 : 1;
            actor_.play(MascotState::exit);
        }
        startTicking();
        return;
    }
    // A nudge or snooze that arrives during the run-in waits; markDelivered() calls back here to
    // apply it.
    if (!delivered_) return;
    const MascotState holding = holdingState(inputs_);
    if (holding == MascotState::reminderDelivery) {
        if (actor_.state() != MascotState::reminderDelivery) actor_.play(holding, true, true, kSignHeld);
    } else {
        actor_.play(holding, true, false);
    }
}

void MascotStageModel::finishExit() {
    if (exitDone_) return;
    exitDone_ = true;
    ticking_ = false;
    exitDoneAfterFrame_ = true;
}

}  // namespace zivo::buddy_stage
