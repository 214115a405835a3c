/*
 * Covers the mouth beneath with a soft patch of skin colour, then draws an open or a closed mouth
 * over it. paintMouthShape checks the unit, cleans the openness and chooses between the two
 * painters; the helpers rely on that and check neither again. Sizes are fractions of the unit
 * around the canvas origin, with y growing downwards. The patch has to come first, since it would
 * otherwise hide the new mouth.
 */
#include "app/buddy/paint/paint_mouth_shape.h"

#include "app/buddy/paint/gaussian_blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zivo::buddy {
namespace {

// The inside and tongue colours have the same values as palette::mouth and palette::tongue but are
// separate constants, so a change there does not reach this mouth.
const QColor kInside = QColor::fromRgba(0xFF6B1F3D);
const QColor kTongue = QColor::fromRgba(0xFFFF7C8F);
const QColor kLine = QColor::fromRgba(0xFF5E2A26);

// Below this openness the mouth is drawn shut.
constexpr double kOpenFrom = 0.06;

struct Factors {
    double width;
    double height;
};

// Width and height in units before the openness scales them. The default shares the values of
// wide; mbp and rest never get here, as paintMouthShape sends them to the closed mouth.
Factors factorsOf(Viseme viseme) {
    switch (viseme) {
        case Viseme::open:
            return {0.62, 0.6};
        case Viseme::wide:
            return {0.8, 0.38};
        case Viseme::fv:
            return {0.64, 0.24};
        case Viseme::lth:
            return {0.6, 0.42};
        case Viseme::round:
            return {0.42, 0.5};
        default:
            return {0.8, 0.38};
    }
}

// The canvas has no blur of its own: the patch is drawn into a small image in
// device pixels, blurred there and laid back.
void fillBlurred(QPainter& canvas, const QPainterPath& path, const QColor& color, double sigma) {
    // The root of the determinant is the mean scale of the transform. At unit 40 on a canvas
    // scaled by 2, the sigma of 2 becomes 4 pixels and the margin below 12.
    const QTransform device = canvas.deviceTransform();
    const double sigmaPixels = sigma * std::sqrt(std::abs(device.determinant()));
    // Written as a negation so that a NaN sigma also takes the plain fill.
    if (!(sigmaPixels >= 0.3)) {
        canvas.fillPath(path, color);
        return;
    }
    const int radius = int(std::ceil(3 * sigmaPixels));
    const QRect bounds = device.map(path).boundingRect().toAlignedRect().adjusted(-radius, -radius, radius, radius);
    if (bounds.isEmpty()) return;
    // A patch this large is no mouth on any screen; a plain fill spares the
    // blur from an image the memory cannot hold.
    constexpr qint64 kMaxBlurPixels = 4096 * 4096;
    // Widened before multiplying, as the product of two ints could overflow.
    if (qint64(bounds.width()) * bounds.height() > kMaxBlurPixels) {
        canvas.fillPath(path, color);
        return;
    }

    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        canvas.fillPath(path, color);
        return;
    }
    // A new QImage holds undefined pixels, which the blur would smear into the patch.
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image.
        QPainter patch(&image);
        patch.setRenderHint(QPainter::Antialiasing);
        // The canvas's own mapping applies first, then the shift that brings the corner of the
        // bounds to the image's 0, 0.
        patch.setTransform(device * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        patch.fillPath(path, color);
    }

    gaussianBlur(image, sigmaPixels);

    // The bounds are in device pixels, but after resetTransform the painter still scales by the
    // pixel ratio. With a ratio of 2, a left edge at 200 is therefore drawn at 100.
    const double ratio = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    image.setDevicePixelRatio(ratio);
    canvas.save();
    canvas.resetTransform();
    canvas.drawImage(QPointF(bounds.left() / ratio, bounds.top() / ratio), image);
    canvas.restore();
}

QPainterPath patchPath(double u, const std::optional<QRectF>& patchRect) {
    QPainterPath path;
    if (patchRect) {
        const QRectF rect(patchRect->x() * u, patchRect->y() * u, patchRect->width() * u, patchRect->height() * u);
        const double radius = rect.height() / 2;
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addEllipse(QPointF(0, 0.04 * u), 1.18 * u / 2, 0.42 * u / 2);
    }
    return path;
}

// Openness stretches the height far more than the width. For open at v 0.5 and u 100 the box is
// 55.8 wide and 39 high; the floor of 0.1 u keeps fv from closing to a slit at low openness.
void paintOpenMouth(QPainter& canvas, Viseme viseme, double v, double u) {
    const Factors f = factorsOf(viseme);
    const double width = f.width * u * (0.8 + 0.2 * v);
    const double height = std::max(0.1 * u, f.height * u * (0.3 + 0.7 * v));
    const QRectF box(-width / 2, 0.07 * u - height / 2, width, height);

    QPainterPath outline;
    if (viseme == Viseme::round) {
        outline.addEllipse(box);
    } else {
        const QPointF start(box.left(), box.top() + 0.2 * height);
        outline.moveTo(start);
        outline.quadTo(QPointF(box.center().x(), box.top() - 0.05 * height),
                       QPointF(box.right(), box.top() + 0.2 * height));
        // The lower box corners are control points only, so the curve rounds them off and touches
        // the box at its bottom centre.
        outline.quadTo(box.bottomRight(), QPointF(box.center().x(), box.bottom()));
        outline.quadTo(box.bottomLeft(), start);
        outline.closeSubpath();
    }
    canvas.fillPath(outline, kInside);

    canvas.save();
    // Intersecting keeps the teeth and tongue inside the lips without widening a clip the caller
    // has set.
    canvas.setClipPath(outline, Qt::IntersectClip);
    if (viseme == Viseme::wide || viseme == Viseme::fv || viseme == Viseme::lth)
        canvas.fillRect(QRectF(box.left(), box.top(), width, 0.32 * height), Qt::white);
    // For lth the tongue starts 0.62 of the height above the bottom, so it rises to just below the
    // teeth.
    const double tongueTop = box.bottom() - (viseme == Viseme::lth ? 0.62 : 0.32) * height;
    QPainterPath tongue;
    tongue.addEllipse(QRectF(QPointF(box.left() + width / 4, tongueTop),
                             QPointF(box.right() - width / 4, box.bottom() + 0.35 * height)));
    canvas.fillPath(tongue, kTongue);
    // The clip has to go before the outline is stroked, or the outer half of the line would be cut
    // away.
    canvas.restore();

    QPen pen(kLine, 0.05 * u);
    pen.setCapStyle(Qt::RoundCap);
    canvas.strokePath(outline, pen);
}

void paintClosedMouth(QPainter& canvas, Viseme viseme, double u) {
    const bool pressed = viseme == Viseme::mbp;
    const double c = (pressed ? 0.34 : 0.4) * u;
    QPainterPath line;
    line.moveTo(-c, -0.05 * u);
    // The curve reaches only halfway to its control point: its middle lies 0.029 u below the
    // origin when pressed and 0.095 u otherwise.
    line.quadTo(QPointF(0, (pressed ? 0.108 : 0.24) * u), QPointF(c, -0.05 * u));
    QPen pen(kLine, 0.075 * u);
    pen.setCapStyle(Qt::RoundCap);
    canvas.strokePath(line, pen);
}

}  // namespace

void paintMouthShape(QPainter& canvas, const MouthShape& shape, const QColor& skin, double unit,
                     const std::optional<QRectF>& patchRect) {
    if (!(unit > 0) || !std::isfinite(unit)) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    fillBlurred(canvas, patchPath(unit, patchRect), skin, 0.05 * unit);
    // std::clamp would let a NaN through, so it counts as shut.
    const double v = std::isnan(shape.openness) ? 0.0 : std::clamp(shape.openness, 0.0, 1.0);
    if (v >= kOpenFrom && shape.viseme != Viseme::mbp && shape.viseme != Viseme::rest)
        paintOpenMouth(canvas, shape.viseme, v, unit);
    else
        paintClosedMouth(canvas, shape.viseme, unit);
    canvas.restore();
}

}  // namespace zivo::buddy
