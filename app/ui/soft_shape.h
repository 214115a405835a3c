#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <span>

namespace zivo::ui {

// A Gaussian-like blur of a coverage mask (Format_Alpha8) in place, three
// box passes per axis; sigma in pixels. Other formats are left as they are.
void blurMask(QImage& mask, double sigma);

// Fills the path in `colour` (or, with a stroke width above zero, strokes
// it) through a blur of `sigma` points, as the painter's clip and transform
// would draw it. The shape is drawn small and blurred there, then scaled up:
// a wide blur costs no more than a narrow one.
void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, double sigma,
                     double strokeWidth = 0);

// Sets every byte of `image` to zero (transparent, for a premultiplied
// format) with ordinary stores. The image's own fill writes past the cache,
// so drawing on a small image right after would first fetch each line back.
void clearImage(QImage& image);

// Device pixels per point of the painter's current transform and device.
double pixelsPerPoint(const QPainter& painter);

struct BlurredShape {
    QPainterPath path;
    QColor colour;
    double sigma;
    // Above zero: the path's outline this wide, not its inside.
    double strokeWidth = 0;
};

// Several blurred shapes, each over the ones before it, through one small
// image: scaling that image up is the costly part at a high pixel ratio, so
// soft layers that lie together are drawn at once.
void drawBlurredShapes(QPainter& painter, std::span<const BlurredShape> shapes);

// The small image drawBlurredShapes stretches over `area` (in points) for a
// painter of `pixelsPerPoint`; null when there is nothing to draw.
struct SoftImage {
    QImage image;
    QRectF area;
};
SoftImage blurredShapes(double pixelsPerPoint, std::span<const BlurredShape> shapes);

}  // namespace zivo::ui
