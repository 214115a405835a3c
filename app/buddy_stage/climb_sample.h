#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_state.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace zivo::buddy_stage {

// The stretches of the climb-in entrance, in the order they follow.
enum class ClimbPhase { run, jump, climb, hang, fall, land, done };

QString climbPhaseName(ClimbPhase phase);

// One drawn pose of the buddy on the entrance overlay, in overlay points. The
// carry draws with it too, tagged `fall`.
struct ClimbSample {
    ClimbPhase phase = ClimbPhase::run;
    QPointF feet{};
    double scale = 0;   // points per design unit
    double facing = 1;  // +1 right, -1 left
    buddy::MascotState state = buddy::MascotState::idle;
    double time = 0;  // into `state`
    double tilt = 0;  // body rotation in radians
    buddy::MascotEmotion emotion = buddy::MascotEmotion::none;
    std::optional<QRectF> scene{};  // drawn in this rectangle with the scene layout
    std::optional<double> runPhase{};
    double swing = 0;  // the carry's angular speed
    std::optional<buddy::MascotState> blendFrom{};
    double blendFromTime = 0;
    double blend = 1;  // 1 = no blending
};

}  // namespace zivo::buddy_stage
