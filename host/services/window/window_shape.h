#pragma once

#include "host/panels/rules/mask_throttle.h"
#include "host/panels/rules/screen_rect.h"
#include "host/services/window/rules/hit_path.h"
#include "host/services/window/window_parts.h"
#include "platform/timers/one_shot_timer.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::host {

// The main window's shape, a part of the main window: the outline the app
// reports and the hit path made of it, the backdrop masked to it (redrawn at
// most 30 times a second while the outline animates) and click-through: the
// window lets the mouse through outside the outline and its band, and takes
// a press on the outline's pixels even then.
class WindowShape {
public:
    WindowShape(PartsWindow& window, const WindowPartServices& services);
    WindowShape(const WindowShape&) = delete;
    WindowShape& operator=(const WindowShape&) = delete;

    // Puts the backdrop into the window's view, hidden until an outline comes.
    void attach(QWidget* view);
    // The window's new size: the backdrop covers it.
    void resized(int width, int height);

    // The outline the app reports; none until the first one.
    const std::optional<std::vector<ScreenPoint>>& points() const { return points_; }
    double inset() const { return inset_; }
    void set(std::vector<ScreenPoint> points, double inset);
    // The outline moved by that much in the window's points.
    void move(double dx, double dy);
    void rebuild();

    void refreshMouseThrough();
    void setIgnoresMouseEvents(bool ignore);
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // The blurred backdrop, shown only inside the outline.
    QWidget* glass() const { return glass_; }

private:
    void writeMouseArea();
    void scheduleMask();
    void applyMask();

    PartsWindow& window_;
    const WindowPartServices& services_;
    std::optional<std::vector<ScreenPoint>> points_;
    double inset_ = 2;
    std::optional<hit_path::HitPath> hitPath_;
    bool ignoresMouse_ = false;
    QWidget* glass_ = nullptr;
    // The outline's pixels: where the window takes a press even while it
    // lets the mouse through, so a press with no motion before it lands.
    std::vector<QRect> outlineArea_;
    MaskThrottle maskThrottle_;
    QSize maskSize_;
    std::unique_ptr<platform::OneShotTimer> maskTimer_;
};

}  // namespace zivo::host
