#include "app/ui/soft_shape.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zivo::ui {

namespace {

// A pixel's four 8-bit channels spread into the 32-bit lanes of two words
// (blue and red, green and alpha), so a box sum adds all channels at once.
// The three passes along an axis add without dividing; a lane then holds at
// most 255 × (2r + 1)^3, under 2^32 for r up to kMaxBoxRadius, and the sum is
// divided once, rounded.
struct Lanes {
    std::uint64_t blueRed = 0;
    std::uint64_t greenAlpha = 0;
};
constexpr int kMaxBoxRadius = 127;

Lanes spread(std::uint32_t px) {
    return {(px & 0xFF) | (std::uint64_t(px & 0xFF0000) << 16),
            ((px >> 8) & 0xFF) | (std::uint64_t(px & 0xFF000000) << 8)};
}

// One box pass of radius r from `in` to `out` (n values each), summing
// without dividing; outside the line counts as transparent.
void boxPass(const Lanes* in, Lanes* out, int n, int r) {
    Lanes sum;
    for (int i = 0; i <= std::min(r, n - 1); ++i) {
        sum.blueRed += in[i].blueRed;
        sum.greenAlpha += in[i].greenAlpha;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = sum;
        if (i + r + 1 < n) {
            sum.blueRed += in[i + r + 1].blueRed;
            sum.greenAlpha += in[i + r + 1].greenAlpha;
        }
        if (i - r >= 0) {
            sum.blueRed -= in[i - r].blueRed;
            sum.greenAlpha -= in[i - r].greenAlpha;
        }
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
    // Divided by (2r + 1)^3 through a multiplier, rounded.
    const std::uint64_t width = std::uint64_t(2 * r + 1);
    const std::uint64_t multiplier = (std::uint64_t(1) << 40) / (width * width * width);
    const auto channel = [multiplier](std::uint64_t lane) {
        return std::uint32_t(((lane & 0xFFFFFFFF) * multiplier + (std::uint64_t(1) << 39)) >> 40);
    };
    for (int i = 0; i < n; ++i) {
        const Lanes v = b[std::size_t(i)];
        first[i * step] = channel(v.blueRed) | channel(v.greenAlpha) << 8 | channel(v.blueRed >> 32) << 16 |
                          channel(v.greenAlpha >> 32) << 24;
    }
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

SoftImage blurredShapes(double toPixels, std::span<const BlurredShape> shapes) {
    if (!(toPixels > 0) || !std::isfinite(toPixels)) return {};
    QRectF area;
    double narrowest = -1;
    for (const BlurredShape& shape : shapes) {
        if (shape.path.isEmpty()) continue;
        const double sigma = std::max(shape.sigma, 0.0);
        const double margin = 3 * sigma + (shape.stroke ? shape.stroke->widthF() : 0) + 2;
        area |= shape.path.boundingRect().adjusted(-margin, -margin, margin, margin);
        narrowest = narrowest < 0 ? sigma : std::min(narrowest, sigma);
    }
    if (narrowest < 0) return {};
    // The narrowest blur is about 2.5 pixels in the small image; never larger
    // than the target.
    const double down = std::max(1.0, narrowest * toPixels / 2.5);
    const double scale = toPixels / down;
    const int w = int(std::ceil(area.width() * scale)), h = int(std::ceil(area.height() * scale));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return {};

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
    return {std::move(small), QRectF(area.topLeft(), QSizeF(w / scale, h / scale))};
}

void drawBlurredShapes(QPainter& painter, std::span<const BlurredShape> shapes) {
    const SoftImage soft = blurredShapes(pixelsPerPoint(painter), shapes);
    if (soft.image.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(soft.area, soft.image);
    painter.restore();
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QBrush& fill, double sigma,
                     std::optional<QPen> stroke) {
    const BlurredShape shape{path, fill, sigma, std::move(stroke)};
    drawBlurredShapes(painter, std::span(&shape, 1));
}

}  // namespace zivo::ui
