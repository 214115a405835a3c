#include "app/ui/soft_shape.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zivo::ui {

namespace {

// A pixel's four 8-bit channels spread into four 16-bit lanes of one word, so
// a box sum adds all channels at once; a lane holds at most 257 × 255.
using Lanes = std::uint64_t;
constexpr int kMaxBoxRadius = 128;

Lanes spread(std::uint32_t px) {
    const Lanes v = px;
    return (v & 0xFF) | ((v & 0xFF00) << 8) | ((v & 0xFF0000) << 16) | ((v & 0xFF000000) << 24);
}

std::uint32_t gather(Lanes v) {
    return std::uint32_t((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) | ((v >> 24) & 0xFF000000));
}

// One box pass of radius r from `in` to `out` (n values each); outside the
// line counts as transparent. Each lane's sum is divided by the box's width
// through a multiplier that gives the exact floor for sums below 2^16.
void boxPass(const Lanes* in, Lanes* out, int n, int r) {
    const Lanes width = Lanes(2 * r + 1);
    const Lanes multiplier = ((Lanes(1) << 24) + width - 1) / width;
    Lanes sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += in[i];
    for (int i = 0; i < n; ++i) {
        Lanes divided = 0;
        for (int lane = 0; lane < 4; ++lane)
            divided |= ((((sum >> (16 * lane)) & 0xFFFF) * multiplier) >> 24) << (16 * lane);
        out[i] = divided;
        if (i + r + 1 < n) sum += in[i + r + 1];
        if (i - r >= 0) sum -= in[i - r];
    }
}

// Three box passes over n pixels of stride `step`, in two scratch lines so
// the pixels are read and written once per axis.
void blurLine(std::uint32_t* first, int n, std::ptrdiff_t step, int r, std::vector<Lanes>& a, std::vector<Lanes>& b) {
    if (n <= 1) return;
    a.resize(std::size_t(n));
    b.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) a[std::size_t(i)] = spread(first[i * step]);
    boxPass(a.data(), b.data(), n, r);
    boxPass(b.data(), a.data(), n, r);
    boxPass(a.data(), b.data(), n, r);
    for (int i = 0; i < n; ++i) first[i * step] = gather(b[std::size_t(i)]);
}

}  // namespace

void blurImage(QImage& image, double sigma) {
    if (!(sigma > 0) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of this radius have about the Gaussian's variance.
    const int r = std::clamp(int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)), 1, kMaxBoxRadius);
    const int w = image.width(), h = image.height();
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    std::vector<Lanes> a, b;
    for (int y = 0; y < h; ++y) blurLine(bits + y * stride, w, 1, r, a, b);
    for (int x = 0; x < w; ++x) blurLine(bits + x, h, stride, r, a, b);
}

double pixelsPerPoint(const QPainter& painter) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return dpr * std::sqrt(std::abs(painter.worldTransform().determinant()));
}

void drawBlurredShapes(QPainter& painter, std::span<const BlurredShape> shapes) {
    const double toPixels = pixelsPerPoint(painter);
    if (!(toPixels > 0) || !std::isfinite(toPixels)) return;
    QRectF area;
    double narrowest = -1;
    for (const BlurredShape& shape : shapes) {
        if (shape.path.isEmpty()) continue;
        const double sigma = std::max(shape.sigma, 0.0);
        const double margin = 3 * sigma + (shape.stroke ? shape.stroke->widthF() : 0) + 2;
        area |= shape.path.boundingRect().adjusted(-margin, -margin, margin, margin);
        narrowest = narrowest < 0 ? sigma : std::min(narrowest, sigma);
    }
    if (narrowest < 0) return;
    // The narrowest blur is about 2.5 pixels in the small image; never larger
    // than the target.
    const double down = std::max(1.0, narrowest * toPixels / 2.5);
    const double scale = toPixels / down;
    const int w = int(std::ceil(area.width() * scale)), h = int(std::ceil(area.height() * scale));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;

    const auto drawSmall = [&](QImage& image, const BlurredShape& shape) {
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.translate(-area.topLeft());
            if (shape.stroke) {
                p.strokePath(shape.path, *shape.stroke);
            } else {
                p.fillPath(shape.path, shape.fill);
            }
        }
        blurImage(image, std::max(shape.sigma, 0.0) * toPixels / down);
    };
    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    QImage layer;
    bool first = true;
    for (const BlurredShape& shape : shapes) {
        if (shape.path.isEmpty()) continue;
        if (first) {
            drawSmall(small, shape);
            first = false;
            continue;
        }
        if (layer.isNull()) layer = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        drawSmall(layer, shape);
        QPainter(&small).drawImage(0, 0, layer);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.topLeft(), QSizeF(w / scale, h / scale)), small);
    painter.restore();
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QBrush& fill, double sigma,
                     std::optional<QPen> stroke) {
    const BlurredShape shape{path, fill, sigma, std::move(stroke)};
    drawBlurredShapes(painter, std::span(&shape, 1));
}

}  // namespace zivo::ui
