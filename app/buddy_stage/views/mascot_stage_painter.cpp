/*
 * Turns the model into one frame and has the character's renderer draw it at the bottom centre of
 * the given size. With reduced motion the frame is built here as a static pose; otherwise the
 * actor fills it.
 */
#include "app/buddy_stage/views/mascot_stage_painter.h"

#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/mascot_stage_geometry.h"

namespace zivo::buddy_stage {

using buddy::MascotLayout;
using buddy::MascotState;

void MascotStagePainter::paint(QPainter& canvas, QSizeF size, const MascotStageModel& model,
                               const MascotStageLook& look, std::optional<buddy::MouthShape> mouth) {
    if (model.inputs().entry == MascotStageEntry::hidden) return;
    const bool still = model.reduceMotion();
    // A still buddy speaks with half the movement.
    if (still && mouth) mouth->openness /= 2;
    const double s = MascotStageGeometry::scaleIn(size, look.targetHeight);
    const QSizeF box(MascotStageGeometry::kSceneWidth * s, MascotStageGeometry::kSceneHeight * s);
    const MascotActor& actor = model.actor();
    if (still) {
        // Assigning a whole new frame clears what an earlier animated paint left in it.
        frame_ = buddy::MascotFrame{.state = MascotState::staticPose,
                                    .clock = 0,
                                    .character = look.character,
                                    .outfit = look.outfit,
                                    .layout = MascotLayout::scene};
        // While he is snoozed the still frame has no sign text.
        if (!model.inputs().snoozed) frame_.signText = look.signText;
        frame_.emotion = model.inputs().emotion;
        frame_.emotionTime = actor.clock();
        frame_.mouth = mouth;
    } else {
        actor.frameInto(frame_, look.character, look.outfit,
                        {.emotion = model.inputs().emotion,
                         .emotionTime = actor.clock() - model.emotionStart(),
                         .facing = model.facing(),
                         .layout = MascotLayout::scene,
                         .mouth = mouth,
                         .signText = look.signText});
    }
    canvas.save();
    // Centred across and set on the bottom edge: a 300 wide box in a 400 wide view starts at 50,
    // plus the slide. A still buddy ignores the slide.
    canvas.translate((size.width() - box.width()) / 2 + (still ? 0 : model.slideX()), size.height() - box.height());
    buddy::rendererForCharacter(look.character).paint(canvas, box, frame_);
    canvas.restore();
}

}  // namespace zivo::buddy_stage
