#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

namespace zivo::buddy {

// An offscreen layer a faded figure is drawn into, then laid onto the canvas
// at the figure's opacity, so his overlapping parts fade as one picture
// instead of showing through each other. The image is kept between paints
// and grows only when a larger area is asked for.
class FigureLayer {
public:
    // A painter over `area` (canvas device pixels) with the canvas's
    // transform and hints, on a cleared layer.
    QPainter& begin(const QPainter& canvas, const QRect& area);
    // Ends the layer and draws it onto `canvas` at `opacity`.
    void end(QPainter& canvas, double opacity);

private:
    QImage image_;
    QPainter painter_;
    QRect area_;
};

}  // namespace zivo::buddy
