#pragma once

#include "app/buddy/model/mascot_event.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_state.h"

#include <QObject>

#include <functional>
#include <optional>

namespace zivo::buddy_stage {

// The animation player of one buddy view: which state plays, for how long,
// the cross-fade out of the state before, and the cues and completions just
// passed. Time reaches it only through tick(); it never loops or stops a state
// by itself, its owner plays what follows. `changed` is emitted after every
// play() that changes something and every tick() with a positive step.
class MascotActor : public QObject {
    Q_OBJECT
public:
    // Stands for "no cross-fade in progress" in blendElapsed().
    static constexpr double kNoBlend = 1e9;

    explicit MascotActor(buddy::MascotState first, double blendDuration = 0.2);

    // Told when the current state's timeline passes a cue, inside tick(); may play().
    std::function<void(buddy::MascotEvent)> onEvent;
    // Told when a state with a fixed duration reaches its end, inside tick().
    std::function<void(buddy::MascotState)> onComplete;

    // With `blend`, cross-fades from the current state at its current time;
    // `startAt` is where the new state's time begins. Playing the current state
    // without `restart` does nothing at all.
    void play(buddy::MascotState state, bool blend = true, bool restart = true, double startAt = 0);
    // Advances every clock by `dt` seconds (nothing for 0 or less), then
    // announces each cue and the completion the step crossed, once each.
    void tick(double dt);

    double blendDuration() const { return blendDuration_; }
    buddy::MascotState state() const { return state_; }
    double stateTime() const { return stateTime_; }
    double clock() const { return clock_; }
    std::optional<buddy::MascotState> previous() const { return previous_; }
    double previousTime() const { return previousTime_; }
    double blendElapsed() const { return blendElapsed_; }
    // The current state's weight in the cross-fade, 0..1.
    double blend() const;

    // What the frame's caller decides; the rest comes from the player.
    struct FrameDetails {
        bool drawSlappedNote = true;
        buddy::MascotEmotion emotion = buddy::MascotEmotion::none;
        std::optional<double> emotionTime{};  // none: the player's clock
        double facing = 1;
        buddy::MascotLayout layout = buddy::MascotLayout::character;
        std::optional<buddy::MouthShape> mouth{};
        std::optional<double> runPhase{};
        std::optional<QString> signText{};
    };
    // The frame of this instant. Fills `out` in place so a view can keep one
    // frame and reuse its storage every paint.
    void frameInto(buddy::MascotFrame& out, buddy::MascotCharacter character, const buddy::Outfit& outfit,
                   const FrameDetails& details) const;
    buddy::MascotFrame frame(buddy::MascotCharacter character, const buddy::Outfit& outfit,
                             const FrameDetails& details) const;

Q_SIGNALS:
    void changed();

private:
    double blendDuration_;
    buddy::MascotState state_;
    double stateTime_ = 0;
    double clock_ = 0;
    std::optional<buddy::MascotState> previous_;
    double previousTime_ = 0;
    double blendElapsed_ = kNoBlend;
};

}  // namespace zivo::buddy_stage
