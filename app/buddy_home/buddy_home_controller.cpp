/*
 * Keeps the buddy's saved home in step with the displays and passes the resulting panel window to
 * the native side. start, refresh, setFromDrop and clear update savedHome_ or displays_, and each
 * ends in apply, which computes the layout anew from both. The controller can be destroyed while a
 * coroutine is suspended, so each one holds a weak reference to alive_ and stops if that has
 * expired before it touches members again.
 */
#include "app/buddy_home/buddy_home_controller.h"

#include "app/base/background_task.h"
#include "app/buddy_home/buddy_home_geometry.h"

#include <algorithm>

namespace zivo::desktop {

BuddyHomeController::BuddyHomeController(NativeBridge& bridge) : bridge_(bridge) {}

BuddyHomeController::~BuddyHomeController() {
    dispose();
}

QCoro::Task<void> BuddyHomeController::start() {
    const std::weak_ptr<int> alive = alive_;
    if (!displaysSubscription_) {
        displaysSubscription_ = bridge_.displaysChanged().listen(
            [this](const std::monostate&) { runInBackground(refresh(), QStringLiteral("buddy home refresh")); });
    }
    const engine::EncodableValue saved = co_await bridge_.getBuddyHome();
    if (alive.expired()) co_return;
    savedHome_ = BuddyHome::fromMap(saved);
    co_await refresh();
}

QCoro::Task<void> BuddyHomeController::refresh() {
    const std::weak_ptr<int> alive = alive_;
    std::vector<BuddyDisplay> displays = co_await bridge_.getDisplays();
    if (alive.expired()) co_return;
    displays_ = std::move(displays);
    co_await apply();
}

QCoro::Task<void> BuddyHomeController::apply() {
    const std::weak_ptr<int> alive = alive_;
    const std::optional<BuddyHomeLayout> layout =
        savedHome_ ? BuddyHomeGeometry::layout(*savedHome_, displays_) : std::nullopt;
    // Only the placement is compared first; the panel call and the log line below go out on each
    // apply, even for an unchanged layout.
    if (layout != placement_.value()) placement_.set(layout);
    NativeBridge& bridge = bridge_;
    co_await bridge.setBuddyPanel(layout ? std::optional(std::pair(layout->display.id, layout->window)) : std::nullopt);
    if (alive.expired()) co_return;
    co_await bridge.buddyLog(homeLogLine(layout));
}

QCoro::Task<std::optional<BuddyHomeLayout>> BuddyHomeController::setFromDrop(QPointF point, EntranceGeometry geometry) {
    const std::weak_ptr<int> alive = alive_;
    const auto listed = std::find_if(displays_.begin(), displays_.end(), [&](const BuddyDisplay& display) {
        return geometry.displayId && display.id == *geometry.displayId;
    });
    BuddyDisplay display;
    if (listed != displays_.end()) {
        display = *listed;
    } else {
        // A display that is not listed is built from the drop's own geometry, with id 0 when none
        // was given and its full size standing in for an unknown visible area. It joins displays_
        // because apply lays the home out against that list.
        const std::int64_t id = geometry.displayId.value_or(0);
        display = BuddyDisplay{id, geometry.size, geometry.visible.value_or(QRectF(QPointF(0, 0), geometry.size)),
                               std::nullopt, true};
        const bool known =
            std::any_of(displays_.begin(), displays_.end(), [id](const BuddyDisplay& other) { return other.id == id; });
        if (!known) displays_.push_back(display);
    }
    savedHome_ = BuddyHomeGeometry::homeAt(point, display);
    co_await bridge_.setBuddyHome(savedHome_->toMap());
    if (alive.expired()) co_return std::nullopt;
    co_await apply();
    if (alive.expired()) co_return std::nullopt;
    co_return placement_.value();
}

QCoro::Task<void> BuddyHomeController::clear() {
    const std::weak_ptr<int> alive = alive_;
    savedHome_.reset();
    co_await bridge_.setBuddyHome(std::nullopt);
    if (alive.expired()) co_return;
    co_await apply();
}

void BuddyHomeController::dispose() {
    if (displaysSubscription_) bridge_.displaysChanged().cancel(*displaysSubscription_);
    // With the subscription reset, a second call does nothing, so an explicit dispose may precede
    // the destructor's.
    displaysSubscription_.reset();
}

}  // namespace zivo::desktop
