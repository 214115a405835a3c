#include "app/window/paint_cache.h"

#include <QPainter>
#include <QWidget>

namespace zivo::window {

void PaintCache::paint(QWidget& widget, const std::function<void(QPainter&)>& draw) {
    const qreal dpr = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * dpr).toSize();
    if (pixels.isEmpty()) return;
    if (!valid_ || pixmap_.size() != pixels || pixmap_.devicePixelRatio() != dpr) {
        // The same pixmap again while the size holds: a new one each frame
        // costs the system fresh pages of many megabytes.
        if (pixmap_.size() != pixels) pixmap_ = QPixmap(pixels);
        pixmap_.setDevicePixelRatio(dpr);
        pixmap_.fill(Qt::transparent);
        QPainter painter(&pixmap_);
        draw(painter);
        valid_ = true;
    }
    // The widget's painter is clipped to the dirty region.
    QPainter(&widget).drawPixmap(QPointF(0, 0), pixmap_);
}

}  // namespace zivo::window
