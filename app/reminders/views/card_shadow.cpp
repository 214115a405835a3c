/*
 * Draws a soft drop shadow for a card from a cached picture. paint() asks pixmap() for the picture
 * of that size, corner radius and pixel ratio; on a miss, a padded rounded rectangle is filled
 * with faint black, blurred and stored. The cache is shared by all callers and has no lock, so
 * calls belong on the GUI thread, as QPixmap does too.
 */
#include "app/reminders/views/card_shadow.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace zivo::reminders {
namespace {

// Three passes of a box blur on the alpha channel: close to a Gaussian.
void blurAlpha(QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            int sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += qAlpha(row[std::clamp(x, 0, w - 1)]);
            // The sum slides: with radius 2 and alphas 0 0 0 34 34, pixel 1 gets 34 / 5 = 6 and
            // pixel 2 gets 68 / 5 = 13. Results wait in line because the sum still subtracts
            // unblurred pixels.
            for (int x = 0; x < w; ++x) {
                line[size_t(x)] = sum / (2 * radius + 1);
                sum += qAlpha(row[std::min(x + radius + 1, w - 1)]) - qAlpha(row[std::max(x - radius, 0)]);
            }
            for (int x = 0; x < w; ++x) row[x] = qRgba(0, 0, 0, line[size_t(x)]);
        }
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            const auto alphaAt = [&](int y) {
                return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
            };
            for (int y = -radius; y <= radius; ++y) sum += alphaAt(std::clamp(y, 0, h - 1));
            for (int y = 0; y < h; ++y) {
                line[size_t(y)] = sum / (2 * radius + 1);
                sum += alphaAt(std::min(y + radius + 1, h - 1)) - alphaAt(std::max(y - radius, 0));
            }
            for (int y = 0; y < h; ++y) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(0, 0, 0, line[size_t(y)]);
        }
    }
}

}  // namespace

QPixmap CardShadow::pixmap(QSize card, int radius, qreal dpr) {
    // Width, height, radius and hundredths of the pixel ratio, in one key.
    using Key = quint64;
    static QHash<Key, QPixmap> cache;
    // Each part gets 16 bits; a ratio of 1.5 is kept as 150.
    const Key key = (quint64(quint16(card.width())) << 48) | (quint64(quint16(card.height())) << 32) |
                    (quint64(quint16(radius)) << 16) | quint64(quint16(std::lround(dpr * 100)));
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // The size of a list's cards changes with the window: forget old sizes
    // rather than grow without end.
    if (cache.size() > 64) cache.clear();

    const int pad = kBlur;
    const QSize size((card.width() + 2 * pad) * dpr, (card.height() + 2 * pad) * dpr);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // Ends with this block, before the blur writes to the same image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 34));
        p.drawRoundedRect(QRectF(pad, pad, card.width(), card.height()), radius, radius);
    }
    // Three passes of a third each spread about kBlur in device pixels, matching the padding.
    blurAlpha(image, std::max(1, int(std::lround(kBlur * dpr / 3.0))));
    QPixmap picture = QPixmap::fromImage(image);
    // Without this, a ratio of 2 would draw the shadow at twice its size.
    picture.setDevicePixelRatio(dpr);
    cache.insert(key, picture);
    return picture;
}

void CardShadow::paint(QPainter& painter, const QRect& card, int radius, qreal dpr) {
    // Steps back over the padding, then down by kOffset.
    painter.drawPixmap(card.topLeft() + QPoint(-kBlur, -kBlur + kOffset), pixmap(card.size(), radius, dpr));
}

}  // namespace zivo::reminders
