#include "app/ui/soft_shape.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zivo::ui {

namespace {

// One box pass of radius r over n values of stride `step`, each pixel's four
// channels at once; `line` is scratch of n pixels.
void boxPass(std::uint32_t* first, int n, int step, int r, std::vector<std::uint32_t>& line) {
    if (r <= 0 || n <= 1) return;
    line.resize(n);
    for (int i = 0; i < n; ++i) line[i] = first[i * step];
    const int width = 2 * r + 1;
    std::uint32_t sum[4] = {0, 0, 0, 0};
    const auto add = [&](std::uint32_t px, int sign) {
        for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(sign) * ((px >> (8 * c)) & 0xFF);
    };
    // Outside the line counts as transparent.
    for (int i = 0; i <= std::min(r, n - 1); ++i) add(line[i], 1);
    for (int i = 0; i < n; ++i) {
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= std::min<std::uint32_t>(sum[c] / width, 255) << (8 * c);
        first[i * step] = out;
        if (i + r + 1 < n) add(line[i + r + 1], 1);
        if (i - r >= 0) add(line[i - r], -1);
    }
}

}  // namespace

void blurImage(QImage& image, double sigma) {
    if (!(sigma > 0) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of this radius have about the Gaussian's variance.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    std::vector<std::uint32_t> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxPass(bits + std::size_t(y) * stride, w, 1, r, line);
        for (int x = 0; x < w; ++x) boxPass(bits + x, h, stride, r, line);
    }
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QBrush& fill, double sigma,
                     std::optional<QPen> stroke) {
    if (path.isEmpty()) return;
    const QTransform& world = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double toPixels = dpr * std::sqrt(std::abs(world.determinant()));
    if (!(toPixels > 0) || !std::isfinite(toPixels)) return;
    // A blur of about 2.5 pixels in the small image; never larger than the target.
    const double sigmaPixels = std::max(sigma, 0.0) * toPixels;
    const double down = std::max(1.0, sigmaPixels / 2.5);
    const double scale = toPixels / down;
    const double margin = 3 * std::max(sigma, 0.0) + (stroke ? stroke->widthF() : 0) + 2;
    const QRectF area = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    const int w = int(std::ceil(area.width() * scale)), h = int(std::ceil(area.height() * scale));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;

    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        if (stroke) {
            p.strokePath(path, *stroke);
        } else {
            p.fillPath(path, fill);
        }
    }
    blurImage(small, sigmaPixels / down);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.topLeft(), QSizeF(w / scale, h / scale)), small);
    painter.restore();
}

}  // namespace zivo::ui
