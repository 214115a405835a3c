/*
 * Keeps one current state, the state it fades out of and the clocks of both. play() swaps the
 * states, tick() moves the clocks and then calls the handlers, and the frame methods copy the
 * result out without changing it. A handler may call play() from inside tick(), so the state can
 * change halfway through a step.
 */
#include "app/buddy_stage/mascot_actor.h"

#include "app/buddy/model/mascot_timeline.h"
#include "app/buddy_stage/mascot_cue.h"

#include <algorithm>

namespace zivo::buddy_stage {

using buddy::MascotState;

MascotActor::MascotActor(MascotState first, double blendDuration) : blendDuration_(blendDuration), state_(first) {}

void MascotActor::play(MascotState state, bool blend, bool restart, double startAt) {
    if (state == state_ && !restart) return;
    if (blend && blendDuration_ > 0) {
        previous_ = state_;
        // The old state's time keeps running in tick(), so it goes on moving while it fades.
        previousTime_ = stateTime_;
        blendElapsed_ = 0;
    } else {
        previous_.reset();
        blendElapsed_ = kNoBlend;
    }
    state_ = state;
    stateTime_ = startAt;
    Q_EMIT changed();
}

void MascotActor::tick(double dt) {
    if (!(dt > 0)) return;
    const double before = stateTime_;
    stateTime_ += dt;
    clock_ += dt;
    previousTime_ += dt;
    blendElapsed_ += dt;
    // The state of this step, fixed before any handler can play another.
    const MascotState ticked = state_;
    for (const MascotCue& cue : mascotCues(ticked)) {
        // The start of the step is excluded and its end included, so a cue at 0.55 fires in the
        // step from 0.5 to 0.55 and not again in the next. If a handler plays a state from 0,
        // stateTime_ drops and the later cues of this step stay silent.
        if (before < cue.time && cue.time <= stateTime_ && onEvent) onEvent(cue.event);
    }
    const auto duration = buddy::MascotTimeline::duration(ticked);
    // A completion is dropped when a cue's handler has already moved on to another state.
    if (duration && before < *duration && *duration <= stateTime_ && state_ == ticked && onComplete) onComplete(ticked);
    Q_EMIT changed();
}

double MascotActor::blend() const {
    if (!(blendDuration_ > 0)) return 1;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0, 1.0);
}

void MascotActor::frameInto(buddy::MascotFrame& out, buddy::MascotCharacter character, const buddy::Outfit& outfit,
                            const FrameDetails& details) const {
    const double weight = blend();
    out.state = state_;
    out.stateTime = stateTime_;
    out.clock = clock_;
    out.character = character;
    out.outfit = outfit;
    out.facing = details.facing;
    out.layout = details.layout;
    out.signText = details.signText;
    // previous_ stays set after the fade is over, so it is withheld once the current state has
    // full weight.
    out.previous = weight < 1 ? previous_ : std::nullopt;
    out.previousTime = previousTime_;
    out.blend = weight;
    out.runPhase = details.runPhase;
    out.drawSlappedNote = details.drawSlappedNote;
    out.emotion = details.emotion;
    out.emotionTime = details.emotionTime.value_or(clock_);
    out.mouth = details.mouth;
    out.swing = 0;
    out.squash = 1;
}

buddy::MascotFrame MascotActor::frame(buddy::MascotCharacter character, const buddy::Outfit& outfit,
                                      const FrameDetails& details) const {
    buddy::MascotFrame out;
    frameInto(out, character, outfit, details);
    return out;
}

}  // namespace zivo::buddy_stage
