#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::window {

// The size of the visible area (screen less panels) of the window's screen.
struct WindowInfo {
    double visibleWidth = 0;
    double visibleHeight = 0;
};

// What the window frame asks of the host's window. `WindowBridge` is the one
// on the channel; tests record the calls instead. Answers arrive later on the
// event loop; a call the host cannot answer yields the default (zero offset,
// no info), never a failure.
class WindowShell {
public:
    virtual ~WindowShell() = default;

    // The outline as x0, y0, x1, y1, ... in canvas points.
    virtual void setShape(std::vector<double> points) = 0;
    virtual void flushShape() = 0;
    // Where the window's own buttons are, in canvas points: the host keeps
    // its other windows' click areas off them.
    virtual void setButtonRects(std::vector<QRectF> rects) = 0;
    // How far the host moved the window to fit the screen.
    virtual void setCanvasSize(QSizeF size, std::function<void(QPointF)> onOffset) = 0;
    virtual void windowInfo(std::function<void(std::optional<WindowInfo>)> onInfo) = 0;
    virtual void startDrag() = 0;
    virtual void closing() = 0;
    virtual void hideWindow() = 0;
};

}  // namespace zivo::window
