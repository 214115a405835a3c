/*
 * Paints a rig view by solving the pose once and then drawing each part's image in its bone's
 * coordinate system. The whole-figure rotation is set on the painter first, each part adds its own
 * transform between a save and a restore, and the drawing runs as one job through
 * paintOnPoolThread. The solved result is a member, so each solve or paint overwrites the last
 * one.
 */
#include "app/buddy/sprite/rig_renderer.h"

#include "app/buddy/sprite/pool_thread_paint.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

}  // namespace

// Painter operations apply to points in reverse order of the calls: a point is first moved so that
// the pivot is the origin, then turned, then moved back.
void applyRigRotation(QPainter& painter, const RigSolved& solved) {
    if (solved.rotation == 0) return;
    painter.translate(solved.rotationPivot);
    painter.rotate(degrees(solved.rotation));
    painter.translate(-solved.rotationPivot);
}

void applyRigTorso(QPainter& painter, const RigSolved& solved) {
    painter.translate(solved.pelvis);
    painter.rotate(degrees(solved.torsoAngle));
    painter.scale(solved.torsoScaleX, solved.torsoScaleY);
    painter.translate(-solved.pelvisRest);
}

void applyRigHead(QPainter& painter, const RigSolved& solved) {
    painter.translate(solved.neck);
    painter.rotate(degrees(solved.headAngle));
    painter.translate(-solved.view->neck);
}

const RigSolved& RigRenderer::solve(const RigView& view, const RigPose& pose) {
    solved_.solve(view, pose);
    return solved_;
}

// The cache is keyed by the view's address, so a view must stay in place and unchanged while this
// renderer is in use.
const std::vector<RigPart>& RigRenderer::headFirst(const RigView& view) {
    auto found = headFirst_.find(&view);
    if (found == headFirst_.end()) found = headFirst_.emplace(&view, rigHeadFirstOrder(view)).first;
    return found->second;
}

void RigRenderer::paint(QPainter& painter, const RigView& view, const RigPose& pose, const RigImageSource& images) {
    solve(view, pose);
    const std::vector<RigPart>& order = pose.headFirst ? headFirst(view) : view.order;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    applyRigRotation(painter, solved_);
    const double k = view.pixelsPerUnit();
    // Each part is a small rotated image, the kind of fill the raster engine
    // would otherwise hand out in pieces across the pool.
    paintOnPoolThread([&] {
        for (const auto& part : order) {
            const RigPartImage* image = images.part(part.image);
            if (!image) continue;
            painter.save();
            switch (part.boneKind) {
                case RigBone::torso:
                    applyRigTorso(painter, solved_);
                    // The target rectangle below is laid out around the part's pivot, so the
                    // origin has to be brought to the joint first.
                    painter.translate(view.pelvis);
                    break;
                case RigBone::head:
                    applyRigHead(painter, solved_);
                    painter.translate(view.neck);
                    break;
                default: {
                    const auto t = solved_.partTransform(part, pose);
                    painter.translate(t.anchor);
                    painter.rotate(degrees(t.angle));
                    if (t.stretch != 1) painter.scale(1, t.stretch);
                }
            }
            // Sample the level nearest the drawn size, so small parts stay smooth.
            const QTransform device = painter.combinedTransform();
            // The root of the determinant's size is the mean scale whatever the rotation or
            // mirroring: scaling by 2 and 0.5 gives 1.
            const double deviceScale = std::sqrt(std::abs(device.determinant()));
            // Device pixels per unit over image pixels per unit: 2 / 4 = 0.5 picks the half-size
            // level.
            const QImage& level = image->level(deviceScale / k, rigFarSide(view, part));
            // Measured from the real widths because halving rounds down: 101 pixels become 50, a
            // scale of 0.495 rather than 0.5.
            const double levelScale = static_cast<double>(level.width()) / image->full().width();
            const QRectF target(-part.pivot.x() / k, -part.pivot.y() / k, part.size.width() / k,
                                part.size.height() / k);
            const QRectF source(0, 0, part.size.width() * levelScale, part.size.height() * levelScale);
            painter.drawImage(target, level, source);
            painter.restore();
        }
    });
    painter.restore();
}

}  // namespace zivo::buddy
