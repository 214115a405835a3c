#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zivo::ui {

// A Gaussian-like blur of an image in place (three box passes per axis);
// sigma in pixels. Premultiplied ARGB keeps soft edges clean.
void blurImage(QImage& image, double sigma);

// Fills (or, with a pen, strokes) the path through a blur of `sigma` points,
// as the painter's clip and transform would draw it. The shape is drawn
// small and blurred there, then scaled up: a wide blur costs no more than a
// narrow one.
void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QBrush& fill, double sigma,
                     std::optional<QPen> stroke = std::nullopt);

struct BlurredShape {
    QPainterPath path;
    QBrush fill;
    double sigma;
    std::optional<QPen> stroke;
};

// Several blurred shapes, each over the ones before it, through one small
// image: scaling that image up is the costly part at a high pixel ratio, so
// soft layers that lie together are drawn at once.
void drawBlurredShapes(QPainter& painter, std::span<const BlurredShape> shapes);

// The small image drawBlurredShapes scales up over `area` (in points), for
// a target of `pixelsPerPoint`; a null image when there is nothing to draw.
struct SoftImage {
    QImage image;
    QRectF area;
};
SoftImage renderBlurredShapes(std::span<const BlurredShape> shapes, double pixelsPerPoint);

// Per byte of premultiplied pixels: `cover` holds a coverage c in every
// byte (white drawn with coverage) and becomes over·c + under·(1 − c), what
// `over` drawn in Source mode with that coverage on `under` gives.
void blendByCoverage(std::uint8_t* cover, const std::uint8_t* under, const std::uint8_t* over, std::size_t bytes);

// Device pixels per point of the painter's current transform and device.
double pixelsPerPoint(const QPainter& painter);

// A small premultiplied image stretched over a grid of pixels, sampled
// bilinearly at the pixels' centres and clamped at its edges, as a smooth
// scaled draw samples it. Rows are cheapest visited top to bottom: each row
// of the small image is stretched across the grid once.
class StretchedImage {
public:
    // The small image's top-left corner lies at `origin` in grid pixels and
    // each of its pixels spans `stretch` grid pixels; the grid's columns are
    // 0..width-1. A null image samples as transparent. The image must
    // outlive this.
    StretchedImage(const QImage& small, QPointF origin, double stretch, int width);
    // Makes grid row y the one `copy` reads.
    void selectRow(int y);
    // The selected row's columns from..to-1, 4 bytes a pixel in the image's
    // byte order, to `out`.
    void copy(int from, int to, std::uint8_t* out) const;

private:
    const std::uint8_t* stretchedLine(int index, int slot);

    const QImage& small_;
    double originY_;
    double stretch_;
    int width_;
    std::vector<int> left_, right_;
    std::vector<std::uint16_t> weight_;
    int cachedIndex_[2] = {-1, -1};
    std::vector<std::uint8_t> lines_[2];
    const std::uint8_t* top_ = nullptr;
    const std::uint8_t* bottom_ = nullptr;
    std::uint16_t bottomWeight_ = 0;
};

}  // namespace zivo::ui
