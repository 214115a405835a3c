#include "app/ui/soft_shape.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Eight bytes widened to 16-bit lanes, so one instruction weighs them all.
constexpr std::size_t kWords = 8;
using Bytes = std::uint8_t __attribute__((vector_size(kWords)));
using Words = std::uint16_t __attribute__((vector_size(2 * kWords)));

Words load(const std::uint8_t* p) {
    Bytes bytes;
    std::memcpy(&bytes, p, kWords);
    return __builtin_convertvector(bytes, Words);
}

void store(std::uint8_t* p, Words words) {
    const Bytes bytes = __builtin_convertvector(words, Bytes);
    std::memcpy(p, &bytes, kWords);
}

}  // namespace

void blendByCoverage(std::uint8_t* cover, const std::uint8_t* under, const std::uint8_t* over, std::size_t bytes) {
    // c·over + (255 − c)·under stays below 2^16; (s + (s >> 8)) >> 8 divides
    // by 255, rounded.
    const auto mix = [](Words c, Words u, Words o) {
        const Words sum = o * c + u * (255 - c) + 128;
        return (sum + (sum >> 8)) >> 8;
    };
    std::size_t k = 0;
    for (; k + kWords <= bytes; k += kWords) store(cover + k, mix(load(cover + k), load(under + k), load(over + k)));
    for (; k < bytes; ++k) {
        const Words one = mix(Words{} + cover[k], Words{} + under[k], Words{} + over[k]);
        cover[k] = std::uint8_t(one[0]);
    }
}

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

SoftImage renderBlurredShapes(std::span<const BlurredShape> shapes, double toPixels) {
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
    return {small, QRectF(area.topLeft(), QSizeF(w / scale, h / scale))};
}

void drawBlurredShapes(QPainter& painter, std::span<const BlurredShape> shapes) {
    const SoftImage soft = renderBlurredShapes(shapes, pixelsPerPoint(painter));
    if (soft.image.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(soft.area, soft.image);
    painter.restore();
}

StretchedImage::StretchedImage(const QImage& small, QPointF origin, double stretch, int width)
    : small_(small), originY_(origin.y()), stretch_(stretch), width_(std::max(width, 0)) {
    if (small_.isNull() || !(stretch_ > 0)) return;
    left_.resize(std::size_t(width_));
    right_.resize(std::size_t(width_));
    weight_.resize(std::size_t(width_));
    const int last = small_.width() - 1;
    for (int x = 0; x < width_; ++x) {
        const double sx = (x + 0.5 - origin.x()) / stretch_ - 0.5;
        const double whole = std::floor(sx);
        const int i = int(std::clamp(whole, -1.0, double(last)));
        left_[std::size_t(x)] = std::clamp(i, 0, last);
        right_[std::size_t(x)] = std::clamp(i + 1, 0, last);
        weight_[std::size_t(x)] = std::uint16_t(std::lround((sx - whole) * 256));
    }
    for (auto& line : lines_) line.resize(std::size_t(width_) * 4);
}

// One row of the small image stretched across the grid's columns, in `slot`.
const std::uint8_t* StretchedImage::stretchedLine(int index, int slot) {
    std::uint8_t* line = lines_[slot].data();
    if (cachedIndex_[slot] == index) return line;
    cachedIndex_[slot] = index;
    const std::uint8_t* source = small_.constScanLine(index);
    for (int x = 0; x < width_; ++x) {
        const std::uint8_t* a = source + 4 * left_[std::size_t(x)];
        const std::uint8_t* b = source + 4 * right_[std::size_t(x)];
        const unsigned f = weight_[std::size_t(x)];
        for (int c = 0; c < 4; ++c) line[4 * x + c] = std::uint8_t((a[c] * (256 - f) + b[c] * f + 128) >> 8);
    }
    return line;
}

void StretchedImage::selectRow(int y) {
    if (left_.empty()) return;
    const double sy = (y + 0.5 - originY_) / stretch_ - 0.5;
    const double whole = std::floor(sy);
    const int last = small_.height() - 1;
    const int i = int(std::clamp(whole, -1.0, double(last)));
    const int top = std::clamp(i, 0, last), bottom = std::clamp(i + 1, 0, last);
    bottomWeight_ = std::uint16_t(std::lround((sy - whole) * 256));
    // Keep whichever stretched row is already made; make the other.
    const int topSlot = cachedIndex_[1] == top ? 1 : 0;
    top_ = stretchedLine(top, topSlot);
    bottom_ = stretchedLine(bottom, 1 - topSlot);
}

void StretchedImage::copy(int from, int to, std::uint8_t* out) const {
    const std::size_t bytes = std::size_t(std::max(to - from, 0)) * 4;
    if (left_.empty() || !top_) {
        std::memset(out, 0, bytes);
        return;
    }
    const std::uint8_t* a = top_ + std::size_t(from) * 4;
    const std::uint8_t* b = bottom_ + std::size_t(from) * 4;
    const std::uint16_t f = bottomWeight_;
    const Words g = Words{} + std::uint16_t(256 - f), h = Words{} + f;
    std::size_t k = 0;
    for (; k + kWords <= bytes; k += kWords) store(out + k, (load(a + k) * g + load(b + k) * h + 128) >> 8);
    for (; k < bytes; ++k) out[k] = std::uint8_t((a[k] * (256 - f) + b[k] * f + 128) >> 8);
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QBrush& fill, double sigma,
                     std::optional<QPen> stroke) {
    const BlurredShape shape{path, fill, sigma, std::move(stroke)};
    drawBlurredShapes(painter, std::span(&shape, 1));
}

}  // namespace zivo::ui
