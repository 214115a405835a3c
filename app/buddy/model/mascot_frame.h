#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/model/outfit.h"

#include <QString>

#include <optional>

namespace zivo::buddy {

// Everything needed to draw one frame of the buddy, built anew for every
// paint. Unset fields keep the neutral values given here, so a builder names
// only what it sets:
//   MascotFrame{.state = MascotState::wink, .stateTime = 0.4, .clock = 12}
struct MascotFrame {
    MascotState state = MascotState::idle;
    double stateTime = 0;  // seconds since `state` started
    double clock = 0;      // the player's continuous time: blinks, idle beats
    MascotCharacter character = MascotCharacter::boy;
    Outfit outfit{};
    double facing = 1;  // +1 right, -1 left, between while turning
    MascotLayout layout = MascotLayout::character;
    std::optional<QString> signText{};      // the still pose holds the sign only with a text
    std::optional<MascotState> previous{};  // the state being cross-faded out
    double previousTime = 0;
    double blend = 1;                  // weight of `state`; 1 = only `state`
    std::optional<double> runPhase{};  // gait phase (radians) replacing the one from stateTime
    bool drawSlappedNote = true;
    MascotEmotion emotion = MascotEmotion::none;
    std::optional<double> emotionTime{};  // none: the mood runs on `clock`
    std::optional<MouthShape> mouth{};    // the lip-sync mouth while speaking
    double swing = 0;                     // angular speed of a buddy dangling from the pointer
    double squash = 1;                    // landing squash of the image-based buddy; 1 = none

    double effectiveEmotionTime() const { return emotionTime.value_or(clock); }
};

}  // namespace zivo::buddy
