#include "app/buddy/sprite/figure_layer.h"

#include "app/buddy/sprite/pool_thread_paint.h"

namespace zivo::buddy {

QPainter& FigureLayer::begin(const QPainter& canvas, const QRect& area) {
    area_ = area;
    const QSize needed = area.size().expandedTo(QSize(1, 1));
    if (image_.width() < needed.width() || image_.height() < needed.height())
        image_ = QImage(needed.expandedTo(image_.size()), QImage::Format_ARGB32_Premultiplied);
    const QRect used(QPoint(), needed);
    painter_.begin(&image_);
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(used, Qt::transparent);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setClipRect(used);
    painter_.setRenderHints(canvas.renderHints());
    painter_.setTransform(canvas.deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    return painter_;
}

void FigureLayer::end(QPainter& canvas, double opacity) {
    painter_.end();
    if (area_.isEmpty()) return;
    // The layer holds device pixels: draw it where they came from, unscaled.
    const double ratio = canvas.device()->devicePixelRatioF();
    canvas.save();
    canvas.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    canvas.setOpacity(opacity);
    // Faded, the layer is blended row by row, a fill the raster engine would
    // otherwise hand out in pieces across the pool.
    paintOnPoolThread([&] { canvas.drawImage(area_.topLeft(), image_, QRect(QPoint(), area_.size())); });
    canvas.restore();
}

}  // namespace zivo::buddy
