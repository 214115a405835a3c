#pragma once

#include "engine/engine.h"
#include "host/panels/desktop_system.h"
#include "host/panels/panel_window.h"
#include "host/panels/rules/panel_geometry.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::host::panels {

// The reminder card near a lower corner of a display; it takes the mouse
// only over the rectangles the app reports, and the keyboard once clicked.
class ReminderPopupController : public QObject {
    Q_OBJECT
public:
    ReminderPopupController(DesktopSystem system, engine::ViewId viewId, std::unique_ptr<PanelWindow> panel);
    static std::unique_ptr<ReminderPopupController> make(engine::Engine& engine, DesktopSystem system);

    engine::ViewId viewId() const { return viewId_; }
    PanelWindow& panel() { return *panel_; }

    void show(std::optional<panel_geometry::Display> display, panel_geometry::Anchor anchor);
    void hide();
    void updateMousePassThrough();

    std::vector<ScreenRect> hitRects;
    // The display of the last show.
    const std::optional<panel_geometry::Display>& screen() const { return screen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A move or press anywhere on the desktop while the card is shown.
    void pointerEvent();

    DesktopSystem system_;
    engine::ViewId viewId_;
    std::unique_ptr<PanelWindow> panel_;
    std::optional<panel_geometry::Display> screen_;
};

}  // namespace zivo::host::panels
