#include "app/buddy/paint/soft_fill.h"

#include "app/buddy/paint/gaussian_blur.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>

namespace zivo::buddy::paint {
namespace {

// Enough for every blurred shape of a few buddies on screen at once.
constexpr std::size_t kCacheSize = 24;
// Beyond this an image would cost more memory than any buddy needs.
constexpr double kMaxImagePixels = 2048.0 * 2048.0;

struct Entry {
    std::uint64_t shape;
    QRgb color;
    double sigma;
    double pixelScale;
    QImage image;
};

std::list<Entry>& cache() {
    static std::list<Entry> entries;
    return entries;
}

std::uint64_t mix(std::uint64_t hash, double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof bits);
    return (hash ^ bits) * 0x100000001B3ull;
}

// The shape's geometry relative to its own top-left corner, so the same shape
// drawn at another place shares its image.
std::uint64_t shapeKey(const QPainterPath& path, QPointF origin) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        hash = mix(hash, double(e.type));
        // On a grid of 1/4096 unit, so a shape moved elsewhere, with its
        // rounding, still finds its image.
        hash = mix(hash, std::round((e.x - origin.x()) * 4096));
        hash = mix(hash, std::round((e.y - origin.y()) * 4096));
    }
    return mix(hash, double(path.fillRule()));
}

}  // namespace

void fillSoft(QPainter& canvas, const QPainterPath& path, const QColor& color, double sigma) {
    if (path.isEmpty()) return;
    const double deviceScale = std::sqrt(std::abs(canvas.deviceTransform().determinant()));
    if (!(sigma > 0) || !std::isfinite(sigma) || !(deviceScale > 0) || !std::isfinite(deviceScale)) {
        canvas.fillPath(path, color);
        return;
    }
    // Resolution in steps of 1/8 pixel per unit, so small changes of scale
    // reuse the image.
    const double pixelScale = std::max(0.125, std::ceil(deviceScale * 8) / 8);
    const double margin = 3 * sigma;
    const QRectF bounds = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    const double pixels = bounds.width() * bounds.height() * pixelScale * pixelScale;
    if (!(pixels <= kMaxImagePixels)) {
        canvas.fillPath(path, color);
        return;
    }

    const std::uint64_t key = shapeKey(path, bounds.topLeft());
    const QRgb rgba = color.rgba();
    auto& entries = cache();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.shape == key && e.color == rgba && e.sigma == sigma && e.pixelScale == pixelScale;
    });
    if (found == entries.end()) {
        const QSize size(std::max(1, int(std::ceil(bounds.width() * pixelScale))),
                         std::max(1, int(std::ceil(bounds.height() * pixelScale))));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            canvas.fillPath(path, color);
            return;
        }
        image.fill(Qt::transparent);
        {
            QPainter shape(&image);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.scale(pixelScale, pixelScale);
            shape.translate(-bounds.topLeft());
            shape.fillPath(path, color);
        }
        gaussianBlur(image, sigma * pixelScale);
        if (entries.size() >= kCacheSize) entries.pop_back();
        entries.push_front({key, rgba, sigma, pixelScale, std::move(image)});
        found = entries.begin();
    } else if (found != entries.begin()) {
        entries.splice(entries.begin(), entries, found);
        found = entries.begin();
    }

    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.translate(bounds.topLeft());
    canvas.scale(1 / pixelScale, 1 / pixelScale);
    canvas.drawImage(QPointF(0, 0), found->image);
    canvas.restore();
}

int softFillCacheSize() {
    return int(cache().size());
}

}  // namespace zivo::buddy::paint
