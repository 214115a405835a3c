#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/mascot_overlays.h"
#include "app/buddy/pose/body_context.h"
#include "app/buddy/pose/pose.h"

#include <QSizeF>

#include <optional>

class QPainter;

namespace zivo::buddy::paint {

// The pose's mouth while speaking: it replaces whatever mouth the state or
// the mood chose. A nearly closed mouth, or pressed lips, shows the resting
// smile (or pout) and leaves the pose's openness alone (`open` none).
struct SpokenMouth {
    Mouth mouth;
    std::optional<double> open;
};
SpokenMouth spokenMouth(const MouthShape& shape);

// The pose the code-drawn buddy is drawn in for `frame`: its state's pose,
// cross-faded from the previous state's (computed into `scratch`), with the
// mood and then the speaking mouth laid over it.
void computeFramePose(Pose& pose, Pose& scratch, const MascotFrame& frame);

// Draws the buddy entirely from vector shapes: a round head on a small body
// with stroke-drawn limbs, dressed by the outfit painters, layer by layer.
// Its poses, body context and ink are made once and refilled by every paint,
// so painting allocates nothing but the text layouts it caches. One paint at
// a time, on the user-interface thread.
class CodeMascotRenderer final : public MascotRenderer {
public:
    CodeMascotRenderer() = default;
    CodeMascotRenderer(const CodeMascotRenderer&) = delete;
    CodeMascotRenderer& operator=(const CodeMascotRenderer&) = delete;

    // The renderer every view of the code-drawn buddy shares, made on first use.
    static CodeMascotRenderer& instance();

    void paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) override;

    // The pieces around the figure, for renderers that borrow them.
    MascotOverlays& overlays() { return overlays_; }

private:
    MascotInk ink_;
    MascotOverlays overlays_;
    Pose pose_;
    Pose previousPose_;
    BodyContext body_;
};

}  // namespace zivo::buddy::paint
