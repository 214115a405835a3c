#include "app/window/organic_painters.h"

#include "app/ui/soft_shape.h"
#include "app/ui/stroke_over.h"
#include "app/ui/workspace_colours.h"
#include "app/window/outline/inset_outline.h"
#include "app/window/stretched_fill.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace zivo::window {

using ui::drawBlurredPath;

namespace {

constexpr double kPi = std::numbers::pi;

QColor withAlpha(QRgb colour, double alpha) {
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// The colour with its alpha multiplied by f (clamped to 0..1).
QColor withAlphaFactor(QRgb colour, double f) {
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(std::clamp(c.alphaF() * f, 0.0, 1.0)));
    return c;
}

QColor white(double alpha) {
    return withAlpha(0xFFFFFFFF, alpha);
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A radial gradient over a box, centred at an alignment (-1..1 on each axis)
// with a radius that is a fraction of the box's shorter side.
QRadialGradient alignedRadial(const QRectF& box, double ax, double ay, double radius) {
    const QPointF centre(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
    return QRadialGradient(centre, radius * std::min(box.width(), box.height()));
}

// The orb's level bars: base heights per bar and each state's heights.
constexpr double kBarBase[5] = {0.36, 0.62, 0.92, 0.62, 0.36};

double barHeight(ZivoVoiceState state, int i, double level, double t) {
    const double b = kBarBase[i];
    switch (state) {
        case ZivoVoiceState::listening:
            return b * (0.55 + 0.45 * level + 0.12 * level * std::sin(1.3 * i + 7 * t)) + 0.04 * std::sin(i + 2.4 * t);
        case ZivoVoiceState::processing:
            return b * (0.8 + 0.2 * std::sin(4 * t - 0.8 * i));
        case ZivoVoiceState::speaking:
            return b * (0.7 + 0.3 * std::sin(0.9 * i + 6.5 * t));
        case ZivoVoiceState::idle:
        case ZivoVoiceState::done:
        case ZivoVoiceState::failed:
            break;
    }
    return b;
}

// The body's colour is sampled every kFillTexel points: the sheen and the
// gradients are smooth and the inner glow is blurred by 14 points.
constexpr double kFillTexel = 3;
constexpr double kCoreSigma = 14;

// The body's colour over the outline's bounds, at one texel per kFillTexel
// points, kept between paints. The inner glow's blurred image depends only
// on its path and colour, so it is blurred again only when they change.
struct BodyFill {
    QImage image;
    QPointF origin;
    ui::SoftImage core;
    QPainterPath corePath;
    QRgb coreColour = 0;

    void update(const OrganicFrame& frame) {
        const ui::FrameColours& palette = *frame.colours;
        const QRectF bounds = frame.geometry.bounds;
        // A margin of texels so the brush's bilinear sampling and its tiling
        // never reach the outline.
        constexpr double kMargin = 2 * kFillTexel;
        origin = bounds.topLeft() - QPointF(kMargin, kMargin);
        const QSize size(int(std::ceil((bounds.width() + 2 * kMargin) / kFillTexel)),
                         int(std::ceil((bounds.height() + 2 * kMargin) / kFillTexel)));
        if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        ui::clearImage(image);
        QPainter p(&image);
        p.scale(1 / kFillTexel, 1 / kFillTexel);
        p.translate(-origin);
        const QRectF area(origin, QSizeF(size) * kFillTexel);

        QLinearGradient body(bounds.topLeft(), bounds.bottomRight());
        const auto colours = palette.gradient();
        for (int i = 0; i < 3; ++i) body.setColorAt(i * 0.5, withAlpha(colours[i], palette.fillAlpha));
        p.fillRect(area, body);

        QRadialGradient sheen = alignedRadial(bounds, -0.5, -0.65, 0.95);
        sheen.setColorAt(0, QColor::fromRgba(palette.sheen));
        sheen.setColorAt(1, withAlpha(palette.sheen, 0));
        p.fillRect(area, sheen);

        if (frame.corePath.isEmpty() || !(frame.reveal > 0.001)) return;
        if (core.image.isNull() || frame.corePath != corePath || palette.core != coreColour) {
            corePath = frame.corePath;
            coreColour = palette.core;
            const ui::BlurredShape shape{corePath, QColor::fromRgba(coreColour), kCoreSigma};
            core = ui::blurredShapes(1 / kFillTexel, std::span(&shape, 1));
        }
        p.setOpacity(std::min(frame.reveal, 1.0));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(core.area, core.image);
    }
};

BodyFill& bodyFill() {
    thread_local BodyFill fill;
    return fill;
}

// Square tiles of kTile points, the unit in which the body picks where its
// shadow and glow need drawing.
constexpr int kTile = 16;

// The tiles over an area, and the region of those a test picks.
struct TileGrid {
    int left, top, columns, rows;

    explicit TileGrid(const QRectF& area)
        : left(int(std::floor(area.left() / kTile))),
          top(int(std::floor(area.top() / kTile))),
          columns(int(std::ceil(area.right() / kTile)) - left),
          rows(int(std::ceil(area.bottom() / kTile)) - top) {}
    bool isUsable() const { return columns > 0 && rows > 0 && columns <= 4096 && rows <= 4096; }
    QPointF origin() const { return QPointF(left * kTile, top * kTile); }

    // The tiles `picked(column, row)` takes, a rectangle per run along a row.
    template <typename Picked>
    QRegion region(Picked picked) const {
        std::vector<QRect> tiles;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns;) {
                if (!picked(x, y)) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < columns && picked(end, y)) ++end;
                tiles.emplace_back((left + x) * kTile, (top + y) * kTile, (end - x) * kTile, kTile);
                x = end;
            }
        }
        QRegion region;
        region.setRects(tiles.data(), int(tiles.size()));
        return region;
    }
};

// A grid of device pixels that covers `area`, its corner on a whole device
// pixel wherever the painter only scales and moves, so drawing an image of it
// is a copy.
struct DeviceGrid {
    QPointF topLeft;
    double scale = 0;
    QSize size;

    DeviceGrid(const QPainter& painter, const QRectF& area)
        : topLeft(area.topLeft()), scale(ui::pixelsPerPoint(painter)) {
        if (!(scale > 0) || !std::isfinite(scale)) return;
        const QTransform device = painter.deviceTransform();
        if (device.type() <= QTransform::TxScale) {
            const QPointF corner = device.map(topLeft);
            topLeft = device.inverted().map(QPointF(std::floor(corner.x()), std::floor(corner.y())));
        }
        const double w = std::ceil((area.right() - topLeft.x()) * scale);
        const double h = std::ceil((area.bottom() - topLeft.y()) * scale);
        if (w > 0 && h > 0 && w <= 16384 && h <= 16384) size = QSize(int(w), int(h));
    }
    bool isEmpty() const { return size.isEmpty(); }
    // A painter on an image of the grid's size that draws as `painter` would.
    void setUp(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(QTransform::fromScale(scale, scale).translate(-topLeft.x(), -topLeft.y()));
    }
};

// The tiles that lie wholly inside the outline, kept kInteriorMargin points
// from it; the body covers them, so nothing under it needs drawing there.
constexpr double kInteriorMargin = 2;

QRegion interiorTiles(const BlobGeometry& blob) {
    const QPainterPath inset = insetOutlinePath(blob.points, kInteriorMargin);
    const TileGrid grid(blob.bounds);
    if (inset.isEmpty() || !grid.isUsable()) return {};
    // One pixel a tile: a tile is inside where the inset outline covers its
    // pixel wholly.
    QImage cover(grid.columns, grid.rows, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1.0 / kTile, 1.0 / kTile);
        p.translate(-grid.origin());
        p.fillPath(inset, Qt::white);
    }
    return grid.region([&](int x, int y) { return qAlpha(cover.pixel(x, y)) == 255; });
}

// The image the painter draws on, where it draws on one of its own with
// only a scale and an offset and no clip: drawing straight into it is then
// what the painter would draw. Else null.
QImage* directImage(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping() ||
        painter.deviceTransform().type() > QTransform::TxScale)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return image->isDetached() ? image : nullptr;
}

// Fills `path` with `texture` stretched over `area` (in points) in Source
// mode, straight into the painter's image where it can.
void fillStretched(QPainter& painter, const QPainterPath& path, const QImage& texture, const QRectF& area) {
    const QTransform toDevice = painter.deviceTransform();
    if (QImage* image = directImage(painter);
        image && fillPathStretched(*image, toDevice.map(path), texture, toDevice.mapRect(area)))
        return;
    painter.save();
    QBrush brush(texture);
    brush.setTransform(QTransform::fromTranslate(area.left(), area.top())
                           .scale(area.width() / texture.width(), area.height() / texture.height()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(path, brush);
    painter.restore();
}

// Strokes `path` with a round pen of `colour` and `width`, straight into the
// painter's image where it can: a thin line's few pixels are blended there
// without the painter's cost for a long translucent stroke.
void strokeOver(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) {
    const QTransform toDevice = painter.deviceTransform();
    // The pen stays round and its width known only where the painter moves
    // and scales both ways alike, without turning or shearing.
    const double scale = std::abs(toDevice.m11());
    if (QImage* image = directImage(painter);
        image && toDevice.type() <= QTransform::TxScale && scale == std::abs(toDevice.m22()) &&
        ui::strokePathOver(*image, toDevice.map(path), width * scale, qPremultiply(colour.rgba())))
        return;
    // The area the pen covers, filled: the painter's own stroke draws a line
    // a pixel wide or less by a lighter rule.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(stroker.createStroke(path), colour);
    painter.restore();
}

// Strokes `path` with a round pen of one colour, laid in a small image of
// device pixels and then drawn: a widget's painter cannot be written
// straight, and its own stroke of a curve costs several times more.
void strokeRound(QPainter& painter, const QPainterPath& path, const QColor& colour, double width) {
    const double margin = width / 2 + 1;
    const DeviceGrid grid(painter, path.controlPointRect().adjusted(-margin, -margin, margin, margin));
    if (grid.isEmpty()) return;
    thread_local QImage image;
    if (image.size() != grid.size) image = QImage(grid.size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    ui::clearImage(image);
    {
        QPainter onImage(&image);
        grid.setUp(onImage);
        strokeOver(onImage, path, colour, width);
    }
    image.setDevicePixelRatio(grid.scale);
    painter.drawImage(grid.topLeft, image);
}

void paintRing(QPainter& painter, QPointF c, double a, const OrganicFrame& frame) {
    const double R = 1.2 * a;
    const double t = frame.clock;
    const double level = std::clamp(frame.smoothedLevel, 0.0, 1.0);
    switch (frame.motionState) {
        case ZivoVoiceState::listening: {
            const double radius = (1 + 0.07 * level + 0.018 * std::sin(4.2 * t)) * R;
            strokeRound(painter, circle(c, radius), white(0.55 + 0.4 * level), 1.4 + 1.6 * level);
            return;
        }
        case ZivoVoiceState::processing: {
            strokeRound(painter, circle(c, R), QColor::fromRgba(0x33FFFFFF), 1.2);
            // A bright head with a fading tail, turning 0.85 times a second.
            // Screen angles run clockwise; the gradient's run counter-clockwise.
            const double theta = 0.85 * 2 * kPi * t;
            constexpr double kSweep = 1.9;
            QConicalGradient sweep(c, -(theta + kSweep) * 180 / kPi);
            sweep.setColorAt(0, white(1));
            sweep.setColorAt(kSweep / (2 * kPi), white(0));
            sweep.setColorAt(1, white(0));
            QPainterPath arc;
            const QRectF box(c.x() - R, c.y() - R, 2 * R, 2 * R);
            arc.arcMoveTo(box, -theta * 180 / kPi);
            arc.arcTo(box, -theta * 180 / kPi, -kSweep * 180 / kPi);
            QPen pen(QBrush(sweep), 2.2);
            pen.setCapStyle(Qt::RoundCap);
            painter.strokePath(arc, pen);
            return;
        }
        case ZivoVoiceState::speaking: {
            QPainterPath wave;
            for (int k = 0; k <= 96; ++k) {
                const double phi = 2 * kPi * k / 96;
                const double radius = R + 0.03 * a * std::sin(8 * phi + 4.5 * t);
                const QPointF p(c.x() + radius * std::cos(phi), c.y() + radius * std::sin(phi));
                if (k == 0) {
                    wave.moveTo(p);
                } else {
                    wave.lineTo(p);
                }
            }
            wave.closeSubpath();
            strokeRound(painter, wave, QColor::fromRgba(0xC7FFFFFF), 1.6);
            return;
        }
        case ZivoVoiceState::idle:
        case ZivoVoiceState::done:
        case ZivoVoiceState::failed:
            break;
    }
    strokeRound(painter, circle(c, R), QColor::fromRgba(0x73FFFFFF), 1.2);
}

// The orb's ball: its gradient, highlight and rim.
void paintBallOn(QPainter& painter, QPointF c, double a) {
    const QRectF ballBox(c.x() - a, c.y() - a, 2 * a, 2 * a);
    QLinearGradient ball(ballBox.topLeft(), ballBox.bottomRight());
    ball.setColorAt(0, QColor::fromRgba(ui::colour::kBrandStart));
    ball.setColorAt(0.5, QColor::fromRgba(ui::colour::kBrandMid));
    ball.setColorAt(1, QColor::fromRgba(ui::colour::kBrandEnd));
    painter.fillPath(circle(c, a), ball);
    QRadialGradient highlight = alignedRadial(ballBox, -0.35, -0.45, 0.85);
    highlight.setColorAt(0, QColor::fromRgba(0x73FFFFFF));
    highlight.setColorAt(1, QColor::fromRgba(0x00FFFFFF));
    painter.fillPath(circle(c, a), highlight);
    painter.strokePath(circle(c, a - 0.5), QPen(QColor::fromRgba(0x8CFFFFFF), 1.0));
}

// The ball drawn once at device resolution and copied while it keeps its
// size, its place on the pixel grid and the pixel ratio: it is the orb's
// largest part and holds still while the rest moves.
void paintBall(QPainter& painter, QPointF c, double a) {
    const DeviceGrid grid(painter, QRectF(c.x() - a - 1, c.y() - a - 1, 2 * a + 2, 2 * a + 2));
    if (grid.isEmpty()) return;
    struct Kept {
        QImage image;
        QPointF centre;  // from the grid's corner
        double radius = 0;
        double scale = 0;
    };
    thread_local Kept kept;
    const QPointF centre = c - grid.topLeft;
    if (kept.image.size() != grid.size || kept.centre != centre || kept.radius != a || kept.scale != grid.scale) {
        kept = {QImage(grid.size, QImage::Format_ARGB32_Premultiplied), centre, a, grid.scale};
        kept.image.fill(Qt::transparent);
        QPainter p(&kept.image);
        grid.setUp(p);
        paintBallOn(p, c, a);
    }
    kept.image.setDevicePixelRatio(grid.scale);
    painter.drawImage(grid.topLeft, kept.image);
}

}  // namespace

OrganicBodyStyle organicBodyStyle(const OrganicFrame& frame) {
    const QRectF bounds = frame.geometry.bounds;
    const double k = std::clamp(std::min(bounds.width(), bounds.height()) / 260, 0.25, 1.0);
    const ui::FrameColours& palette = *frame.colours;
    return {k,
            6 * k,
            11 * k,
            15 * k,
            withAlphaFactor(palette.outerGlow, 1 + 1.4 * frame.flashGlow),
            withAlphaFactor(palette.rim, 1 + 0.4 * frame.flashGlow)};
}

void paintOrganicBody(QPainter& painter, const OrganicFrame& frame) {
    const BlobGeometry& blob = frame.geometry;
    if (blob.isEmpty()) return;
    const ui::FrameColours& palette = *frame.colours;
    const OrganicBodyStyle style = organicBodyStyle(frame);
    BodyFill& fill = bodyFill();
    fill.update(frame);
    const QRegion inside = interiorTiles(blob);
    const int reach = int(std::ceil(3 * std::max(style.shadowSigma, style.glowSigma) + style.shadowOffset)) + 4;
    const QRegion edge = QRegion(blob.bounds.toAlignedRect().adjusted(-reach, -reach, reach, reach)) - inside;

    // The shadow and glow go around the edge only, where the body does not
    // surely cover whole tiles; the body then replaces them under the outline.
    const ui::BlurredShape softShapes[] = {
        {blob.path.translated(0, style.shadowOffset), QColor::fromRgba(palette.shadow), style.shadowSigma},
        {blob.path, style.glow, style.glowSigma}};
    const ui::SoftImage soft = ui::blurredShapes(ui::pixelsPerPoint(painter), softShapes);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : edge) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawImage(soft.area, soft.image);
        painter.restore();
    }
    painter.restore();

    // The body's colour (gradient, sheen and inner glow) has no detail finer
    // than a few points, so it is drawn small and stretched.
    fillStretched(painter, blob.path, fill.image, QRectF(fill.origin, QSizeF(fill.image.size()) * kFillTexel));
}

void paintOrganicEdge(QPainter& painter, const OrganicFrame& frame) {
    if (frame.geometry.isEmpty()) return;
    strokeOver(painter, frame.geometry.path, organicBodyStyle(frame).rim, 1.3);
    if (frame.edgeStrength > 0.01)
        strokeOver(painter, frame.edgePath, withAlphaFactor(frame.colours->innerEdge, frame.edgeStrength), 1.0);
}

double orbRadius(const QRectF& square) {
    return std::min(square.width(), square.height()) / 2 / 1.45;
}

void paintOrb(QPainter& painter, const QRectF& square, const OrganicFrame& frame) {
    const double a = orbRadius(square);
    if (!(a >= 1)) return;
    const QPointF c = square.center();
    const double level = std::clamp(frame.smoothedLevel, 0.0, 1.0);
    const double f = frame.doneFlash, p = frame.failPulse;
    const double R = 1.2 * a;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawBlurredPath(painter, circle(c, (1.28 + 0.12 * level + 0.2 * f) * a), white(0.22 + 0.25 * f), 0.28 * a);

    paintBall(painter, c, a);

    const double w = 0.13 * a, g = 0.085 * a;
    const double left = c.x() - (5 * w + 4 * g) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xF2FFFFFF));
    for (int i = 0; i < 5; ++i) {
        const double height = std::max(barHeight(frame.motionState, i, level, frame.clock) * a, w);
        painter.drawRoundedRect(QRectF(left + i * (w + g), c.y() - height / 2, w, height), w / 2, w / 2);
    }

    paintRing(painter, c, a, frame);

    if (f > 0.01) {
        drawBlurredPath(painter, circle(c, (1 + 0.08 * (1 - f)) * R), white(0.85 * f), 2 + 4 * f, 2 + 5 * f);
    }
    if (p > 0.01) {
        drawBlurredPath(painter, circle(c, R), withAlphaFactor(0xFFFF9F43, p), 2 + 3 * p, 2 + 4 * p);
    }
    painter.restore();
}

}  // namespace zivo::window
