/*
 * Holds the saved home and the display list and works out the placement again when either changes.
 * start(), refresh(), setFromDrop() and clear() lead to apply(), which tells the listeners, then
 * the host, then the log. These coroutines can outlive the controller, so each takes a weak
 * pointer to alive_ before its first wait and goes on only while that is valid.
 */
#include "app/home_spot/home_spot_controller.h"

#include "app/base/background_task.h"
#include "app/home_spot/home_spot_geometry.h"

#include <algorithm>

namespace zivo::home_spot {

HomeSpotController::HomeSpotController(desktop::NativeBridge& bridge) : bridge_(bridge) {}

HomeSpotController::~HomeSpotController() {
    dispose();
}

QCoro::Task<void> HomeSpotController::start() {
    const std::weak_ptr<int> alive = alive_;
    // Subscribed before the first wait, so a display change while the home is being read is heard.
    // The check keeps a second start() from subscribing twice.
    if (!displaysSubscription_) {
        displaysSubscription_ = bridge_.displaysChanged().listen(
            [this](const std::monostate&) { runInBackground(refresh(), QStringLiteral("buddy home refresh")); });
    }
    const engine::EncodableValue saved = co_await bridge_.getBuddyHome();
    if (alive.expired()) co_return;
    savedHome_ = HomeSpot::fromMap(saved);
    co_await refresh();
}

QCoro::Task<void> HomeSpotController::refresh() {
    const std::weak_ptr<int> alive = alive_;
    std::vector<desktop::BuddyDisplay> displays = co_await bridge_.getDisplays();
    if (alive.expired()) co_return;
    // The whole list is replaced, so a display added by setFromDrop() goes unless the host lists
    // it too.
    displays_ = std::move(displays);
    co_await apply();
}

QCoro::Task<void> HomeSpotController::apply() {
    const std::weak_ptr<int> alive = alive_;
    const std::optional<HomeSpotLayout> layout =
        savedHome_ ? HomeSpotGeometry::layout(*savedHome_, displays_) : std::nullopt;
    // Listeners hear of real changes only, but the host and the log are told on each call.
    if (layout != placement_.value()) placement_.set(layout);
    desktop::NativeBridge& bridge = bridge_;
    co_await bridge.setBuddyPanel(layout ? std::optional(std::pair(layout->display.id, layout->window)) : std::nullopt);
    if (alive.expired()) co_return;
    co_await bridge.buddyLog(homeLogLine(layout));
}

QCoro::Task<std::optional<HomeSpotLayout>> HomeSpotController::setFromDrop(QPointF point,
                                                                           desktop::EntranceGeometry geometry) {
    const std::weak_ptr<int> alive = alive_;
    const auto listed = std::find_if(displays_.begin(), displays_.end(), [&](const desktop::BuddyDisplay& display) {
        return geometry.displayId && display.id == *geometry.displayId;
    });
    desktop::BuddyDisplay display;
    if (listed != displays_.end()) {
        display = *listed;
    } else {
        // Without an id the display gets 0, and without a visible area its full size is used.
        const std::int64_t id = geometry.displayId.value_or(0);
        display = desktop::BuddyDisplay{
            id, geometry.size, geometry.visible.value_or(QRectF(QPointF(0, 0), geometry.size)), std::nullopt, true};
        const bool known = std::any_of(displays_.begin(), displays_.end(),
                                       [id](const desktop::BuddyDisplay& other) { return other.id == id; });
        // Added to the list so that layout() finds it by id; otherwise the home would fall back to
        // another display.
        if (!known) displays_.push_back(display);
    }
    // Set before the wait, so a refresh that runs meanwhile already places the new home.
    savedHome_ = HomeSpotGeometry::homeAt(point, display);
    co_await bridge_.setBuddyHome(savedHome_->toMap());
    if (alive.expired()) co_return std::nullopt;
    co_await apply();
    if (alive.expired()) co_return std::nullopt;
    co_return placement_.value();
}

QCoro::Task<void> HomeSpotController::clear() {
    const std::weak_ptr<int> alive = alive_;
    savedHome_.reset();
    co_await bridge_.setBuddyHome(std::nullopt);
    if (alive.expired()) co_return;
    co_await apply();
}

void HomeSpotController::dispose() {
    // Work in flight is not stopped here: alive_ expires when the controller is destroyed. A
    // second call does nothing.
    if (displaysSubscription_) bridge_.displaysChanged().cancel(*displaysSubscription_);
    displaysSubscription_.reset();
}

}  // namespace zivo::home_spot
