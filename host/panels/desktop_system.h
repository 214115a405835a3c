#pragma once

#include "host/panels/rules/full_screen.h"
#include "host/panels/rules/panel_geometry.h"
#include "host/panels/rules/screen_rect.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::host::panels {

// The attached displays, the display with the menu bar (the primary one) first.
class DisplaySource : public QObject {
    Q_OBJECT
public:
    virtual std::vector<panel_geometry::Display> displays() const = 0;
    virtual std::optional<panel_geometry::Display> mainDisplay() const = 0;

Q_SIGNALS:
    // A display came, went, moved, or its usable area changed.
    void changed();
};

// The pointer anywhere on the desktop, not only over the host's windows: where
// it is, and its moves and presses over every application as they happen, so
// that nothing needs to ask it again and again.
class Pointer : public QObject {
    Q_OBJECT
public:
    virtual ScreenPoint position() const = 0;
    virtual Qt::MouseButtons buttons() const = 0;

Q_SIGNALS:
    // It moved; moves that come close together are told once.
    void moved();
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
};

// What the window system does for the host's windows beyond Qt's reach. What
// is set on a window holds until it is set again, also when the window is
// hidden and shown or its flags change.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The whole window lets every mouse event through to what lies beneath.
    virtual void setIgnoresMouseEvents(QWidget& window, bool ignore) = 0;
    // The window takes the mouse only over `area` (its own coordinates) and
    // lets it through everywhere else, so a press there reaches it even with
    // no motion before it; the whole window with setIgnoresMouseEvents(false).
    virtual void setMouseArea(QWidget& window, const std::vector<QRect>& area) = 0;
    // Only `area` of the window (its device pixels) is shown; none: all of it.
    virtual void setShownArea(QWidget& window, const std::optional<std::vector<QRect>>& area) = 0;
    virtual void setOnAllDesktops(QWidget& window) = 0;
    virtual void setSkipTaskbar(QWidget& window, bool skip) = 0;
    // The windows on screen, or nothing when the list cannot be read.
    virtual std::optional<std::vector<full_screen::WindowEntry>> onScreenWindows() const = 0;
};

// Which application is in front, and when one ends.
class AppWatcher : public QObject {
    Q_OBJECT
public:
    virtual std::optional<std::int64_t> frontmostPid() const = 0;
    // The identifier of the application a process runs: its program's file
    // name. None when the process cannot be read.
    virtual std::optional<QString> appIdentifier(std::int64_t pid) const = 0;
    // appTerminated follows once the process has ended (at once when it
    // already has); a second watch of the same process adds nothing.
    virtual void watchTermination(std::int64_t pid) = 0;

Q_SIGNALS:
    void activeAppChanged();
    void appTerminated(std::int64_t pid);
};

// Whether a compositing manager blends translucent windows onto the desktop.
// Without one the X server shows their transparent pixels black.
class Compositing : public QObject {
    Q_OBJECT
public:
    virtual bool active() const = 0;

Q_SIGNALS:
    // A compositing manager started or ended.
    void changed(bool active);
};

// Everything the panels reach outside themselves, so tests can swap each part.
struct DesktopSystem {
    DisplaySource* displays = nullptr;
    WindowSystem* windows = nullptr;
    Pointer* pointer = nullptr;
    AppWatcher* apps = nullptr;
    platform::TimerSource* timers = nullptr;
    std::int64_t ownPid = 0;
    // None: the desktop composites, as the tests' offscreen platform does.
    Compositing* compositing = nullptr;
};

}  // namespace zivo::host::panels
