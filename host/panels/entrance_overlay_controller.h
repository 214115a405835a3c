#pragma once

#include "engine/encodable_value.h"
#include "engine/engine.h"
#include "host/panels/desktop_system.h"
#include "host/panels/panel_window.h"
#include "host/panels/rules/panel_geometry.h"

#include <QObject>

#include <memory>
#include <optional>

namespace zivo::host::panels {

// A transparent panel over a whole display that never takes the mouse,
// shown while the buddy climbs into the pop-up or is carried in.
class EntranceOverlayController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds showFor{6};

    EntranceOverlayController(DesktopSystem system, engine::ViewId viewId, std::unique_ptr<PanelWindow> panel);
    static std::unique_ptr<EntranceOverlayController> make(engine::Engine& engine, DesktopSystem system);

    engine::ViewId viewId() const { return viewId_; }
    PanelWindow& panel() { return *panel_; }

    // Covers the display for six seconds; answers the entrance geometry.
    engine::EncodableMap show(const panel_geometry::Display& display, const ScreenRect& popupFrame);
    // The same with the right-hand card, the strip when given, and a hide
    // after max(seconds, 1).
    engine::EncodableMap showForBuddy(const panel_geometry::Display& display, const std::optional<ScreenRect>& strip,
                                      double seconds);
    void hide();

    // The display of the last show.
    const std::optional<panel_geometry::Display>& screen() const { return screen_; }

private:
    void hideAfter(std::chrono::microseconds delay);

    DesktopSystem system_;
    engine::ViewId viewId_;
    std::unique_ptr<PanelWindow> panel_;
    std::optional<panel_geometry::Display> screen_;
    std::unique_ptr<platform::OneShotTimer> hideTimer_;
};

}  // namespace zivo::host::panels
