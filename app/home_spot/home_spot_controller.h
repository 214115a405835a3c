#pragma once

#include "app/base/listenable.h"
#include "app/desktop/buddy_display.h"
#include "app/desktop/entrance_geometry.h"
#include "app/desktop/native_bridge.h"
#include "app/home_spot/home_spot.h"
#include "app/home_spot/home_spot_layout.h"

#include <QCoroTask>
#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::home_spot {

// Keeps the buddy's home: reads the saved home at start, places the strip
// window for it on the current displays (again whenever they change), saves a
// new home when the buddy is dropped and forgets it on "Back to the strip".
// Every placement sent to the host is told to the buddy log.
class HomeSpotController {
public:
    explicit HomeSpotController(desktop::NativeBridge& bridge);
    ~HomeSpotController();
    HomeSpotController(const HomeSpotController&) = delete;
    HomeSpotController& operator=(const HomeSpotController&) = delete;

    // Completes after the first placement.
    QCoro::Task<void> start();
    QCoro::Task<void> refresh();
    // The drop point is in the overlay's (the display's) coordinates; answers
    // the new placement.
    QCoro::Task<std::optional<HomeSpotLayout>> setFromDrop(QPointF point, desktop::EntranceGeometry geometry);
    // Completes once the strip is back along the bottom of the screen.
    QCoro::Task<void> clear();
    // Stops following display changes.
    void dispose();

    // None: the strip sits along the bottom of the screen. Told only when it
    // changes.
    Listenable<std::optional<HomeSpotLayout>>& placement() { return placement_; }
    const std::optional<HomeSpot>& savedHome() const { return savedHome_; }
    const std::vector<desktop::BuddyDisplay>& displays() const { return displays_; }

private:
    QCoro::Task<void> apply();

    desktop::NativeBridge& bridge_;
    Listenable<std::optional<HomeSpotLayout>> placement_{std::nullopt};
    std::optional<HomeSpot> savedHome_;
    std::vector<desktop::BuddyDisplay> displays_;
    std::optional<int> displaysSubscription_;
    // Work in flight checks it after every wait, so a display change that
    // outlives the controller touches nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zivo::home_spot
