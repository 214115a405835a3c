#pragma once

#include "host/panels/rules/screen_rect.h"

#include <vector>

namespace zivo::host {

// What `zivo/window` asks of the host's main window. The window does the
// geometry; the service only reads the app's arguments and writes answers.
class WindowControls {
public:
    virtual ~WindowControls() = default;

    // The outline as x0, y0, x1, y1, ... in the window's points, and its
    // tolerance band.
    virtual void setShapeValues(const std::vector<double>& values, double inset) = 0;
    // Where the app draws the window's own buttons, in the window's points.
    virtual void setButtonRects(std::vector<ScreenRect> rects) = 0;
    virtual void startDrag() = 0;
    struct CanvasShift {
        double dx = 0;
        double dy = 0;
    };
    // The window sized for a canvas of that size on its screen; how far the
    // canvas moved from where it was centred.
    virtual CanvasShift fitCanvas(double width, double height) = 0;
    virtual void setWantsFloating(bool wants) = 0;
    virtual bool wantsFloating() const = 0;
    virtual void beginClosing() = 0;
    virtual bool closing() const = 0;
    virtual void hideNow() = 0;
    virtual ScreenRect frameRect() const = 0;
    // The visible frame of the screen the rectangle overlaps most.
    virtual ScreenRect visibleFrameFor(const ScreenRect& rect) const = 0;
};

}  // namespace zivo::host
