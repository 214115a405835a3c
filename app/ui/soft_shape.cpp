#include "app/ui/soft_shape.h"

#include "app/ui/coverage_spans.h"

#include <QPaintDevice>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zivo::ui {

namespace {

// The three box passes along an axis add without dividing; a sum then holds
// at most 255 × (2r + 1)^3, under 2^32 for r up to kMaxBoxRadius, and is
// divided once, rounded.
constexpr int kMaxBoxRadius = 127;

// One box pass of radius r from `in` to `out` (n values each), summing
// without dividing; outside the line counts as transparent.
void boxPass(const std::uint32_t* in, std::uint32_t* out, int n, int r) {
    std::uint32_t sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += in[i];
    for (int i = 0; i < n; ++i) {
        out[i] = sum;
        if (i + r + 1 < n) sum += in[i + r + 1];
        if (i - r >= 0) sum -= in[i - r];
    }
}

// Three box passes over n coverage values of stride `step`, in two scratch
// lines so the values are read and written once per axis.
void blurLine(std::uint8_t* first, int n, std::ptrdiff_t step, int r, std::vector<std::uint32_t>& a,
              std::vector<std::uint32_t>& b) {
    if (n <= 1) return;
    a.resize(std::size_t(n));
    b.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) a[std::size_t(i)] = first[i * step];
    boxPass(a.data(), b.data(), n, r);
    boxPass(b.data(), a.data(), n, r);
    boxPass(a.data(), b.data(), n, r);
    // Divided by (2r + 1)^3 through a multiplier, rounded.
    const std::uint64_t width = std::uint64_t(2 * r + 1);
    const std::uint64_t multiplier = (std::uint64_t(1) << 40) / (width * width * width);
    for (int i = 0; i < n; ++i)
        first[i * step] = std::uint8_t((b[std::size_t(i)] * multiplier + (std::uint64_t(1) << 39)) >> 40);
}

// Lays `colour` (premultiplied) through `mask` over `image`, pixel for pixel.
void tintOver(QImage& image, const QImage& mask, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* coverage = mask.constScanLine(y);
        auto* pixels = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (coverage[x] != 0) pixels[x] = layOver(pixels[x], colour, coverage[x]);
        }
    }
}

// The area a pen of `width` covers along `path`.
QPainterPath strokeOutline(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    return stroker.createStroke(path);
}

}  // namespace

void blurMask(QImage& mask, double sigma) {
    if (!(sigma > 0) || mask.isNull() || mask.format() != QImage::Format_Alpha8) return;
    // Three boxes of this radius have about the Gaussian's variance.
    const int r = std::clamp(int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)), 1, kMaxBoxRadius);
    const int w = mask.width(), h = mask.height();
    const std::ptrdiff_t stride = mask.bytesPerLine();
    std::uint8_t* bits = mask.bits();
    std::vector<std::uint32_t> a, b;
    for (int y = 0; y < h; ++y) blurLine(bits + y * stride, w, 1, r, a, b);
    for (int x = 0; x < w; ++x) blurLine(bits + x, h, stride, r, a, b);
}

void clearImage(QImage& image) {
    if (!image.isNull()) std::memset(image.bits(), 0, std::size_t(image.sizeInBytes()));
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
        const double margin = 3 * sigma + std::max(shape.strokeWidth, 0.0) + 2;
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

    // Each shape is a coverage mask, drawn small and blurred there, then its
    // colour laid through it; one byte a pixel keeps the blur cheap.
    QImage mask(w, h, QImage::Format_Alpha8);
    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    clearImage(small);
    const QTransform toMask = QTransform::fromScale(scale, scale).translate(-area.left(), -area.top());
    uchar* bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    for (const BlurredShape& shape : shapes) {
        if (shape.path.isEmpty()) continue;
        clearImage(mask);
        const QPainterPath outline = shape.strokeWidth > 0 ? strokeOutline(shape.path, shape.strokeWidth) : shape.path;
        forEachCoverageSpan(toMask.map(outline), mask.rect(), [&](int y, std::span<const CoverageSpan> spans) {
            for (const CoverageSpan& span : spans)
                std::memset(bits + y * stride + span.x, span.coverage, std::size_t(span.length));
        });
        blurMask(mask, std::max(shape.sigma, 0.0) * toPixels / down);
        tintOver(small, mask, qPremultiply(shape.colour.rgba()));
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

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, double sigma,
                     double strokeWidth) {
    const BlurredShape shape{path, colour, sigma, strokeWidth};
    drawBlurredShapes(painter, std::span(&shape, 1));
}

}  // namespace zivo::ui
