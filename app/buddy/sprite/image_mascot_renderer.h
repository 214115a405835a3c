#pragma once

#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/pose/body_context.h"
#include "app/buddy/pose/pose.h"
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/sprite/boy_look.h"
#include "app/buddy/sprite/figure_layer.h"
#include "app/buddy/sprite/rig_renderer.h"

#include <QPainterPath>
#include <QPointF>

#include <memory>

namespace zivo::buddy {

class MascotImages;

// The boy drawn from his bitmaps: each frame picks a look (sprite frame,
// face, mirroring, or the rig for states with a gait), then paints the
// figure with his hat and accessories, the spoken mouth, the mood's lids and
// effects, the sign and held notes. Until his images are loaded it hands the
// frame to its own code renderer and asks for the load. Poses, looks and rig
// poses are members rewritten by every paint; one paint at a time, on the
// user-interface thread.
class ImageMascotRenderer final : public MascotRenderer {
public:
    ImageMascotRenderer() = default;
    ImageMascotRenderer(const ImageMascotRenderer&) = delete;
    ImageMascotRenderer& operator=(const ImageMascotRenderer&) = delete;

    // The renderer every view of the boy shares, made on first use.
    static ImageMascotRenderer& instance();

    void paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) override;
    QRectF hitBounds(QSizeF size, const MascotFrame& frame) const override;

    // The design point by which the dangling boy hangs from the pointer.
    static QPointF dangleHand();

private:
    // The pose and look of `state` at `t`, with the rig when one is loaded.
    void choose(Pose& pose, BoyLook& look, RigPose& rigPose, MascotState state, double t, const MascotFrame& frame,
                RigMotion* motion);
    void drawFigure(QPainter& canvas, const MascotFrame& frame, MascotState state, Pose& pose, const BoyLook& look,
                    double opacity, const MascotImages& images);
    // The figure's parts, drawn on `canvas` at its own opacity.
    void drawFigureOn(QPainter& canvas, const MascotFrame& frame, MascotState state, Pose& pose, const BoyLook& look,
                      const MascotImages& images);
    void drawBody(QPainter& canvas, const BoyLook& look, const MascotImages& images);
    void drawPaintedFace(QPainter& canvas, const MascotFrame& frame);
    void drawProfileGlasses(QPainter& canvas, double x);
    RigMotion* motionFor(const MascotImages& images);

    paint::CodeMascotRenderer code_;
    paint::MascotInk ink_;
    Pose pose_;
    Pose previousPose_;
    BoyLook look_;
    BoyLook previousLook_;
    mutable Pose hitPose_;
    mutable BoyLook hitLook_;
    BodyContext body_;
    RigRenderer rigRenderer_;
    RigPose rigPose_;
    RigPose previousRigPose_;
    std::unique_ptr<RigMotion> motion_;
    const RigData* motionRig_ = nullptr;
    QPainterPath lash_;
    FigureLayer layer_;
    QRect figureArea_;
};

}  // namespace zivo::buddy
