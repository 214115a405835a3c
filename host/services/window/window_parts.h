#pragma once

#include "host/panels/desktop_system.h"
#include "host/panels/rules/screen_rect.h"
#include "host/services/window/rules/window_level.h"
#include "platform/timers/one_shot_timer.h"

#include <QWidget>

#include <functional>

namespace zivo::host {

// What the main window's parts (`WindowShape`, `WindowStepAside`) reach
// outside the window, so tests can swap each.
struct WindowPartServices {
    platform::TimerSource* timers = nullptr;
    // The window system, pointer and app watcher behind click-through, drag
    // and step-aside.
    panels::DesktopSystem system;
    // System uptime in seconds.
    std::function<double()> uptime;
};

// The main window as its parts act on it.
class PartsWindow {
public:
    virtual ~PartsWindow() = default;

    virtual QWidget& widget() = 0;
    virtual ScreenRect frameRect() const = 0;
    virtual WindowLevel level() const = 0;
    // Sets the level the rule gives at this moment.
    virtual void applyLevelRule() = 0;
    // Shows the window in front of the others.
    virtual void present() = 0;
};

}  // namespace zivo::host
