#include "app/window/paint_cache.h"

#include <QPainter>
#include <QWidget>

namespace zivo::window {

void PaintCache::paint(QWidget& widget, const std::function<void(QPainter&)>& draw) {
    const qreal dpr = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * dpr).toSize();
    if (pixels.isEmpty()) return;
    if (!valid_ || image_.size() != pixels || image_.devicePixelRatio() != dpr) {
        // The same image again while the size holds: a new one each frame
        // costs the system fresh pages of many megabytes.
        if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(dpr);
        image_.fill(Qt::transparent);
        QPainter painter(&image_);
        draw(painter);
        valid_ = true;
    }
    // The widget's painter is clipped to the dirty region.
    QPainter(&widget).drawImage(QPointF(0, 0), image_);
}

}  // namespace zivo::window
