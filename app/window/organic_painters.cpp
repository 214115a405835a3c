#include "app/window/organic_painters.h"

#include "app/ui/soft_shape.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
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

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void paintRing(QPainter& painter, QPointF c, double a, const OrganicFrame& frame) {
    const double R = 1.2 * a;
    const double t = frame.clock;
    const double level = std::clamp(frame.smoothedLevel, 0.0, 1.0);
    painter.setBrush(Qt::NoBrush);
    switch (frame.motionState) {
        case ZivoVoiceState::listening: {
            const double radius = (1 + 0.07 * level + 0.018 * std::sin(4.2 * t)) * R;
            painter.setPen(roundPen(white(0.55 + 0.4 * level), 1.4 + 1.6 * level));
            painter.drawEllipse(c, radius, radius);
            return;
        }
        case ZivoVoiceState::processing: {
            painter.setPen(roundPen(QColor::fromRgba(0x33FFFFFF), 1.2));
            painter.drawEllipse(c, R, R);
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
            painter.strokePath(wave, roundPen(QColor::fromRgba(0xC7FFFFFF), 1.6));
            return;
        }
        case ZivoVoiceState::idle:
        case ZivoVoiceState::done:
        case ZivoVoiceState::failed:
            break;
    }
    painter.setPen(roundPen(QColor::fromRgba(0x73FFFFFF), 1.2));
    painter.drawEllipse(c, R, R);
}

// The body's colour is sampled every kFillTexel points: the sheen and the
// gradients are smooth and the inner glow is blurred by 14 points.
constexpr double kFillTexel = 3;
constexpr double kCoreSigma = 14;

// The body's colour over the outline's bounds, at one texel per kFillTexel
// points, kept between paints. The inner glow's blurred image depends only
// on its path, so it is blurred again only when that changes.
struct BodyFill {
    QImage image;
    QPointF origin;
    QImage core;
    QPointF coreOrigin;
    QPainterPath corePath;
    QRgb coreColour = 0;

    void update(const OrganicFrame& frame) {
        const OrganicPalette& palette = *frame.palette;
        const QRectF bounds = frame.geometry.bounds;
        // A margin of texels so the brush's bilinear sampling and its tiling
        // never reach the outline.
        constexpr double kMargin = 2 * kFillTexel;
        origin = bounds.topLeft() - QPointF(kMargin, kMargin);
        const QSize size(int(std::ceil((bounds.width() + 2 * kMargin) / kFillTexel)),
                         int(std::ceil((bounds.height() + 2 * kMargin) / kFillTexel)));
        if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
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
        if (core.isNull() || frame.corePath != corePath || palette.core != coreColour)
            blurCore(frame.corePath, palette.core);
        p.setOpacity(std::min(frame.reveal, 1.0));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(coreOrigin, QSizeF(core.size()) * kFillTexel), core);
    }

    void blurCore(const QPainterPath& path, QRgb colour) {
        corePath = path;
        coreColour = colour;
        const double margin = 3 * kCoreSigma + 2 * kFillTexel;
        const QRectF box = path.boundingRect().adjusted(-margin, -margin, margin, margin);
        coreOrigin = box.topLeft();
        core = QImage(int(std::ceil(box.width() / kFillTexel)), int(std::ceil(box.height() / kFillTexel)),
                      QImage::Format_ARGB32_Premultiplied);
        core.fill(Qt::transparent);
        {
            QPainter p(&core);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(1 / kFillTexel, 1 / kFillTexel);
            p.translate(-coreOrigin);
            p.fillPath(path, QColor::fromRgba(colour));
        }
        ui::blurImage(core, kCoreSigma / kFillTexel);
    }
};

BodyFill& bodyFill() {
    thread_local BodyFill fill;
    return fill;
}

// A device-resolution image to compose in, kept between paints (its pixels
// are a few megabytes at a high pixel ratio) and shared by the body and the
// edge, which are never drawn at once. Its contents are left over.
QImage scratchImage(QSize size) {
    thread_local QImage store;
    if (store.width() < size.width() || store.height() < size.height())
        store = QImage(store.size().expandedTo(size), QImage::Format_ARGB32_Premultiplied);
    return QImage(store.bits(), size.width(), size.height(), store.bytesPerLine(), store.format());
}

// A grid of device pixels that covers `area`, its corner on a whole device
// pixel wherever the painter only scales and moves, so drawing it is a copy.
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
    QPointF toGrid(QPointF point) const { return (point - topLeft) * scale; }
    // A painter on an image of the grid's size that draws as `painter` would.
    void setUp(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(QTransform::fromScale(scale, scale).translate(-topLeft.x(), -topLeft.y()));
    }
    void draw(QPainter& painter, QImage& image) const {
        image.setDevicePixelRatio(scale);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(topLeft, image);
        painter.restore();
    }
};

}  // namespace

OrganicBodyStyle organicBodyStyle(const OrganicFrame& frame) {
    const QRectF bounds = frame.geometry.bounds;
    const double k = std::clamp(std::min(bounds.width(), bounds.height()) / 260, 0.25, 1.0);
    const OrganicPalette& palette = *frame.palette;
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
    const OrganicPalette& palette = *frame.palette;
    const OrganicBodyStyle style = organicBodyStyle(frame);
    const double toPixels = ui::pixelsPerPoint(painter);
    const ui::BlurredShape softShapes[] = {
        {blob.path.translated(0, style.shadowOffset), QColor::fromRgba(palette.shadow), style.shadowSigma, {}},
        {blob.path, style.glow, style.glowSigma, {}}};
    const ui::SoftImage soft = ui::renderBlurredShapes(softShapes, toPixels);
    const DeviceGrid grid(painter, soft.image.isNull() ? blob.bounds : soft.area | blob.bounds);
    if (grid.isEmpty()) return;
    BodyFill& fill = bodyFill();
    fill.update(frame);

    // The shadow, the glow and the body's colour (gradient, sheen and inner
    // glow) have no detail finer than a few points: they are drawn small and
    // stretched here, and the outline's coverage, drawn by the painter, picks
    // the body inside and the soft parts outside. One image drawn once, and
    // no costly blend or smooth stretch by the painter at device resolution.
    QImage image = scratchImage(grid.size);
    const int width = grid.size.width();
    const QRect body = QRectF(grid.toGrid(blob.bounds.topLeft()), blob.bounds.size() * grid.scale)
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1)
                           .intersected(image.rect());
    for (int y = body.top(); y <= body.bottom(); ++y)
        std::memset(image.scanLine(y) + 4 * body.left(), 0, std::size_t(body.width()) * 4);
    {
        QPainter coverage(&image);
        grid.setUp(coverage);
        coverage.setCompositionMode(QPainter::CompositionMode_Source);
        coverage.fillPath(blob.path, Qt::white);
    }
    const double softStretch = soft.image.isNull() ? 1 : grid.scale * soft.area.width() / soft.image.width();
    ui::StretchedImage under(soft.image, grid.toGrid(soft.area.topLeft()), softStretch, width);
    ui::StretchedImage over(fill.image, grid.toGrid(fill.origin) - QPointF(body.left(), 0), kFillTexel * grid.scale,
                            body.width());
    std::vector<std::uint8_t> mixed(8);
    for (int y = 0; y < grid.size.height(); ++y) {
        std::uint8_t* line = image.scanLine(y);
        under.selectRow(y);
        if (y < body.top() || y > body.bottom()) {
            under.copy(0, width, line);
            continue;
        }
        over.selectRow(y);
        under.copy(0, body.left(), line);
        under.copy(body.right() + 1, width, line + 4 * (body.right() + 1));
        // Runs of pixels wholly outside take the soft parts, wholly inside the
        // body; only the outline's edge mixes the two.
        const auto* coverage = reinterpret_cast<const std::uint32_t*>(line);
        for (int x = body.left(); x <= body.right();) {
            const std::uint32_t kind = coverage[x];
            int end = x + 1;
            const bool whole = kind == 0 || kind == 0xFFFFFFFFu;
            while (end <= body.right() &&
                   (whole ? coverage[end] == kind : coverage[end] != 0 && coverage[end] != 0xFFFFFFFFu))
                ++end;
            std::uint8_t* out = line + 4 * x;
            if (kind == 0) {
                under.copy(x, end, out);
            } else if (kind == 0xFFFFFFFFu) {
                over.copy(x - body.left(), end - body.left(), out);
            } else {
                const std::size_t bytes = std::size_t(end - x) * 4;
                if (mixed.size() < 2 * bytes) mixed.resize(2 * bytes);
                under.copy(x, end, mixed.data());
                over.copy(x - body.left(), end - body.left(), mixed.data() + bytes);
                ui::blendByCoverage(out, mixed.data(), mixed.data() + bytes, bytes);
            }
            x = end;
        }
    }
    grid.draw(painter, image);
}

void paintOrganicEdge(QPainter& painter, const OrganicFrame& frame) {
    if (frame.geometry.isEmpty()) return;
    const DeviceGrid grid(painter, frame.geometry.bounds.adjusted(-2, -2, 2, 2));
    if (grid.isEmpty()) return;
    const OrganicPalette& palette = *frame.palette;
    // The lines go onto a clear image in Source mode, which writes each pixel
    // once without the blend that a translucent pen costs on the device; the
    // rim and the inner line lie apart, so this is what drawing them over
    // each other gives.
    QImage image = scratchImage(grid.size);
    image.fill(Qt::transparent);
    {
        QPainter lines(&image);
        grid.setUp(lines);
        lines.setCompositionMode(QPainter::CompositionMode_Source);
        lines.strokePath(frame.geometry.path, QPen(organicBodyStyle(frame).rim, 1.3));
        if (frame.edgeStrength > 0.01)
            lines.strokePath(frame.edgePath, QPen(withAlphaFactor(palette.innerEdge, frame.edgeStrength), 1.0));
    }
    grid.draw(painter, image);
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

    const QRectF ballBox(c.x() - a, c.y() - a, 2 * a, 2 * a);
    QLinearGradient ball(ballBox.topLeft(), ballBox.bottomRight());
    ball.setColorAt(0, QColor::fromRgba(0xFF8A72F8));
    ball.setColorAt(0.5, QColor::fromRgba(0xFF5F86F0));
    ball.setColorAt(1, QColor::fromRgba(0xFF2CC2A3));
    painter.fillPath(circle(c, a), ball);
    QRadialGradient highlight = alignedRadial(ballBox, -0.35, -0.45, 0.85);
    highlight.setColorAt(0, QColor::fromRgba(0x73FFFFFF));
    highlight.setColorAt(1, QColor::fromRgba(0x00FFFFFF));
    painter.fillPath(circle(c, a), highlight);
    painter.strokePath(circle(c, a - 0.5), QPen(QColor::fromRgba(0x8CFFFFFF), 1.0));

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
        drawBlurredPath(painter, circle(c, (1 + 0.08 * (1 - f)) * R), Qt::NoBrush, 2 + 4 * f,
                        QPen(white(0.85 * f), 2 + 5 * f));
    }
    if (p > 0.01) {
        drawBlurredPath(painter, circle(c, R), Qt::NoBrush, 2 + 3 * p, QPen(withAlphaFactor(0xFFFF9F43, p), 2 + 4 * p));
    }
    painter.restore();
}

}  // namespace zivo::window
