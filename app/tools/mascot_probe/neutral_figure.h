#pragma once

#include "app/buddy/body_context.h"
#include "app/buddy/mascot_frame.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/mascot_overlays.h"

#include <QSizeF>

class QPainter;

namespace zivo::probe {

// A stand-in for the code renderer, for contact sheets until the renderer
// exists: the frame's pose with its mood, plain limbs, and the real top,
// hat, accessory, head and overlay painters at their places in the layer
// order. Draws the frame into the box from (0, 0) to `size`.
class NeutralFigure {
public:
    void paint(QPainter& canvas, QSizeF size, const buddy::MascotFrame& frame);

private:
    buddy::paint::MascotInk ink_;
    buddy::paint::MascotOverlays overlays_;
    buddy::Pose pose_;
    buddy::Pose scratch_;
    buddy::BodyContext body_;
};

}  // namespace zivo::probe
