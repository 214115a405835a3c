#pragma once

#include <QImage>

#include <functional>

class QPainter;
class QWidget;

namespace zivo::window {

// A widget's drawing kept between frames: drawn again only after
// `invalidate` or a change of size or pixel ratio, else copied. The blob's
// body and edge sit under the workspace, so each repaint of a child (a
// streamed word, the caret) costs a copy of the dirty region, not the blurs
// and strokes of the whole outline. An image, not a pixmap, so the painters
// may write its pixels straight.
class PaintCache {
public:
    void invalidate() { valid_ = false; }
    // Paints `widget` (from its paint event) through the cache.
    void paint(QWidget& widget, const std::function<void(QPainter&)>& draw);

private:
    QImage image_;
    bool valid_ = false;
};

}  // namespace zivo::window
