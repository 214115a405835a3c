#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace zivo::buddy_stage {

// Paints into a layer over `bounds` that is laid on the canvas at `opacity`
// when the layer ends, so overlapping shapes fade as one picture. The layer
// has the canvas's resolution. With an opacity of 0.999 or more there is no
// layer and painting goes straight onto the canvas.
class OpacityLayer {
public:
    OpacityLayer(QPainter& canvas, const QRectF& bounds, double opacity);
    ~OpacityLayer();
    OpacityLayer(const OpacityLayer&) = delete;
    OpacityLayer& operator=(const OpacityLayer&) = delete;

    // Where to paint, in the canvas's coordinates.
    QPainter& painter() { return layer_ ? *layer_ : canvas_; }

private:
    QPainter& canvas_;
    QRectF bounds_;
    double opacity_;
    QImage image_;
    std::optional<QPainter> layer_;
};

}  // namespace zivo::buddy_stage
