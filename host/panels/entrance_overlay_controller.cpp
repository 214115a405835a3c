/*
 * Stretches a mouse-transparent panel over one display and answers, as an engine map, the
 * rectangles the entrance is drawn from. The panel joins the engine first, since the controller is
 * built from the view id that gives. Every way of showing goes through show, which frames and
 * raises the panel and starts a hide timer; the buddy's variant then puts its own wait in place of
 * that timer. One timer member serves both, so the wait set last is the one kept.
 */
#include "host/panels/entrance_overlay_controller.h"
#include "channels/native_channel.h"

#include <algorithm>
#include <cmath>

namespace zivo::host::panels {

namespace geo = panel_geometry;
namespace key = channels::native::key;
using engine::EncodableMap;

namespace {

EncodableMap rectMap(const ScreenRect& r) {
    return {{key::kX, r.x}, {key::kY, r.y}, {key::kW, r.width}, {key::kH, r.height}};
}

}  // namespace

std::unique_ptr<EntranceOverlayController> EntranceOverlayController::make(engine::Engine& engine,
                                                                           DesktopSystem system) {
    auto panel = std::make_unique<PanelWindow>(system, QStringLiteral("Zivo Entrance"), QSize(800, 600), false);
    const auto id = panel->attachTo(engine);
    // When the engine refuses the view, the panel is destroyed here with its unique_ptr and the
    // caller gets null.
    if (!id) {
        return nullptr;
    }
    return std::make_unique<EntranceOverlayController>(system, *id, std::move(panel));
}

EntranceOverlayController::EntranceOverlayController(DesktopSystem system, engine::ViewId viewId,
                                                     std::unique_ptr<PanelWindow> panel)
    : system_(system), viewId_(viewId), panel_(std::move(panel)) {
    // Gives the panel a display's frame before the first show: the main display, else the first
    // one listed. With neither it keeps the size from its construction.
    auto display = system_.displays->mainDisplay();
    if (!display) {
        const auto list = system_.displays->displays();
        if (!list.empty()) {
            display = list.front();
        }
    }
    if (display) {
        panel_->setFrame(display->frame);
    }
}

EncodableMap EntranceOverlayController::show(const geo::Display& display, const ScreenRect& popupFrame) {
    const ScreenRect& f = display.frame;
    const ScreenRect& v = display.visible;
    screen_ = display;
    panel_->setFrame(f);
    panel_->setIgnoresMouseEvents(true);
    panel_->orderFront();
    hideAfter(showFor);

    const geo::Notch notch = geo::notch(display);
    // The left-hand card takes the given pop-up's size, cut to the usable area: a 500 wide pop-up
    // on 400 usable points becomes 400 wide.
    const ScreenRect left = geo::popupFrame(v, geo::Anchor::Left, std::min(v.width, popupFrame.width),
                                            std::min(v.height, popupFrame.height));
    return {{key::kWidth, f.width},
            {key::kHeight, f.height},
            {key::kNotch, rectMap(notch.rect)},
            {key::kNotched, notch.notched},
            {key::kPopup, rectMap(geo::toDisplayTopLeft(popupFrame, f))},
            {key::kPopupLeft, rectMap(geo::toDisplayTopLeft(left, f))},
            {key::kVisible, rectMap(geo::toDisplayTopLeft(v, f))},
            {key::kDisplayId, static_cast<std::int64_t>(display.id)}};
}

EncodableMap EntranceOverlayController::showForBuddy(const geo::Display& display,
                                                     const std::optional<ScreenRect>& strip, double seconds) {
    EncodableMap geometry = show(display, geo::popupFrame(display.visible, geo::Anchor::Right));
    // NaN and infinity count as one second. The cap of a day keeps the product within 64 bits: 0.2
    // waits 1,000,000 microseconds, 100000 waits 86,400,000,000.
    const double wait = std::isfinite(seconds) ? std::max(seconds, 1.0) : 1.0;
    hideAfter(std::chrono::microseconds(static_cast<std::int64_t>(std::min(wait, 86400.0) * 1e6)));
    // Without a strip the key is absent from the map, not empty.
    if (strip) {
        geometry.set(QString::fromLatin1(key::kStrip), rectMap(geo::toDisplayTopLeft(*strip, display.frame)));
    }
    return geometry;
}

void EntranceOverlayController::hideAfter(std::chrono::microseconds delay) {
    hideTimer_ = system_.timers->start(delay, [this] { hide(); });
}

void EntranceOverlayController::hide() {
    // A direct call also drops the pending wait, so it is not left over for a later show.
    hideTimer_.reset();
    panel_->orderOut();
}

}  // namespace zivo::host::panels
