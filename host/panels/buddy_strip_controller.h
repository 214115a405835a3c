#pragma once

#include "engine/engine.h"
#include "host/panels/desktop_system.h"
#include "host/panels/panel_window.h"
#include "host/panels/rules/panel_geometry.h"
#include "platform/timers/repeating_timer.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::host::panels {

// The band along the bottom of a display in which the buddy runs. It lets
// the mouse through except over the buddy, and keeps out of the way of
// another application shown full screen on its display.
class BuddyStripController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds layoutInterval{1500};
    // How long after a button comes up anywhere a press still marked as held
    // on the strip is looked at again: the strip's own mouse-up normally
    // clears it first.
    static constexpr std::chrono::milliseconds releaseCheck{100};

    BuddyStripController(DesktopSystem system, engine::ViewId viewId, std::unique_ptr<PanelWindow> panel);
    // Nothing when the engine refuses another view.
    static std::unique_ptr<BuddyStripController> make(engine::Engine& engine, DesktopSystem system);

    engine::ViewId viewId() const { return viewId_; }
    PanelWindow& panel() { return *panel_; }

    void relayout(bool force);
    void updateMousePassThrough();
    void setDragging(bool dragging);
    void setHome(std::optional<panel_geometry::Home> home);
    // Where other windows' own buttons are, in global coordinates: a click
    // there is theirs even where the buddy stands over them.
    void keepClear(std::vector<ScreenRect> areas);
    void screensChanged() { relayout(true); }

    // The display the strip uses when it has no home.
    static std::optional<panel_geometry::Display> targetScreen(const DisplaySource& displays);
    bool otherAppIsFullScreen(const panel_geometry::Display& display) const;
    // The display the panel currently stands on.
    std::optional<panel_geometry::Display> currentScreen() const;

    std::optional<ScreenRect> hitRect;
    bool isVisible = false;
    bool isDragging() const { return isDragging_; }
    bool pressHeld() const { return pressHeld_; }
    const std::optional<panel_geometry::Home>& home() const { return home_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerPressed(Qt::MouseButton button);
    void pointerReleased();
    ScreenPoint localPointer() const;
    void logMouseDown(bool passedThrough);

    DesktopSystem system_;
    engine::ViewId viewId_;
    std::unique_ptr<PanelWindow> panel_;
    QString lastLayoutKey_;
    bool pressHeld_ = false;
    bool isDragging_ = false;
    std::optional<panel_geometry::Home> home_;
    std::vector<ScreenRect> keptClear_;
    std::unique_ptr<platform::RepeatingTimer> layoutTimer_;
    std::unique_ptr<platform::OneShotTimer> releaseTimer_;
};

}  // namespace zivo::host::panels
