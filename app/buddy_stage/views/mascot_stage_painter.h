#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/mascot_stage_model.h"

#include <QPainter>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zivo::buddy_stage {

// What the stage shows that its model does not decide.
struct MascotStageLook {
    QString signText;
    buddy::MascotCharacter character = buddy::MascotCharacter::girl;
    buddy::Outfit outfit{};
    double targetHeight = 150;  // the character stands at most this tall, in points
};

// Draws the stage's buddy: the model's frame in the scene layout, slid by the
// run-in or the exit, standing on the bottom edge. Keeps one frame and fills
// it again every paint.
class MascotStagePainter {
public:
    void paint(QPainter& canvas, QSizeF size, const MascotStageModel& model, const MascotStageLook& look,
               std::optional<buddy::MouthShape> mouth);

private:
    buddy::MascotFrame frame_;
};

}  // namespace zivo::buddy_stage
