#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy_stage/mascot_runner_model.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace zivo::buddy_stage {

// What the runner draws that its model does not decide.
struct MascotRunnerLook {
    buddy::MascotCharacter character = buddy::MascotCharacter::girl;
    buddy::Outfit outfit{};
    // The hand he hangs from when lifted, in design units from his feet: the
    // carry's own answer for the character.
    QPointF dangleHand{21.8, -51.2};
};

// Draws the strip band from its top-left corner: the sticky notes, then the
// buddy walking, leaning, holding a pose or hanging from the pointer. Keeps
// its frame and the fading notes' layer between paints.
class MascotRunnerPainter {
public:
    void paint(QPainter& canvas, const MascotRunnerModel& model, const MascotRunnerLook& look,
               std::optional<buddy::MouthShape> mouth);
    // The part of the band paint() may touch now, in the band's points: his
    // box, turned as he leans, with room for what he holds, wears and feels
    // beyond it, and each note. Empty while he is away.
    static QRectF paintedArea(const MascotRunnerModel& model, const MascotRunnerLook& look);

private:
    void paintNote(QPainter& canvas, const RunnerNote& note);
    void paintNoteFace(QPainter& canvas, const RunnerNote& note, double pop);

    buddy::MascotFrame frame_;
    buddy::paint::MascotInk ink_;
    QImage noteLayer_;
};

}  // namespace zivo::buddy_stage
