/*
 * Turns what the runner reports into host calls and spoken lines, started in the background so
 * that the caller does not wait. A carry runs from grab through dragMove to dragEnd, but grab has
 * to wait for the overlay, and moves or the release can come first. Until drag_ exists, carrying_
 * and pointer_ hold the latest news for grab to act on.
 */
#include "app/strip/buddy_strip_state.h"

#include "app/base/background_task.h"
#include "app/buddy_stage/buddy_place_name.h"

namespace zivo::strip {

using buddy_stage::BuddyPlace;

namespace {

QString whole(double value) {
    return QString::number(value, 'f', 0);
}

// A buddy on his way back counts as on the strip, so he can be picked up again.
bool onStrip(BuddyPlace place) {
    return place == BuddyPlace::strip || place == BuddyPlace::returning;
}

}  // namespace

QString logPoint(QPointF point) {
    return QLatin1Char('(') + whole(point.x()) + QLatin1Char(',') + whole(point.y()) + QLatin1Char(')');
}

QString logRect(const QRectF& rect) {
    return logPoint(rect.topLeft()) + QLatin1Char(' ') + whole(rect.width()) + QLatin1Char('x') + whole(rect.height());
}

BuddyStripState::BuddyStripState(Services services) : services_(std::move(services)) {}

BuddyStripState::~BuddyStripState() = default;

void BuddyStripState::log(const QString& line) {
    runInBackground(services_.bridge.buddyLog(line), QStringLiteral("buddy log"));
}

void BuddyStripState::moved(const QRectF& rect, std::int64_t frameMs) {
    // The report may also hold neither a clear nor a rectangle; then the host is not called.
    const HitRectReports::Report report = reports_.moved(rect, frameMs);
    if (std::holds_alternative<HitRectReports::Clear>(report)) {
        runInBackground(services_.bridge.setBuddyHitRect(std::nullopt), QStringLiteral("buddy hit rectangle"));
    } else if (const auto* widened = std::get_if<QRectF>(&report)) {
        runInBackground(services_.bridge.setBuddyHitRect(*widened), QStringLiteral("buddy hit rectangle"));
    }
}

void BuddyStripState::clearHitRect() {
    reports_.forget();
    runInBackground(services_.bridge.setBuddyHitRect(std::nullopt), QStringLiteral("buddy hit rectangle"));
}

void BuddyStripState::tapped(int count) {
    runInBackground(services_.speaker.say(lines_.tap(count)), QStringLiteral("tap line"));
}

QCoro::Task<void> BuddyStripState::grab(QPointF pointer) {
    // Set before the wait, so that a dragEnd during it can clear the flag and stop the carry from
    // starting.
    carrying_ = true;
    pointer_ = pointer;
    runInBackground(services_.bridge.setBuddyDragging(true), QStringLiteral("buddy dragging"));
    // Read at the pick-up, as he may have left his spot by the time the overlay is up.
    const std::optional<double> stripX = services_.buddy.stripX();

    // This copy lives in the coroutine, so it can still be asked after the state is gone; it has
    // to be checked before any member is touched.
    const std::weak_ptr<int> alive = alive_;
    desktop::NativeBridge& bridge = services_.bridge;
    const std::optional<desktop::EntranceGeometry> geometry = co_await bridge.showBuddyOverlay(kOverlaySeconds);
    // The release, a climb-in or a delivery may have come during the wait.
    if (alive.expired() || !services_.shown()) co_return;

    const BuddyPlace place = services_.buddy.place();
    if (geometry && carrying_ && onStrip(place)) {
        // If the host names no strip, the bottom 160 of the overlay is taken: a 1920 x 1080
        // overlay gives (0,920) 1920x160.
        const QRectF strip =
            geometry->strip.value_or(QRectF(0, geometry->size.height() - 160, geometry->size.width(), 160));
        // Uses pointer_, which dragMove kept up to date during the wait, not the pick-up point.
        drag_ = std::make_shared<buddy_stage::BuddyDrag>(
            buddy_stage::BuddyDrag::fromStrip(geometry->size, strip, stripX, pointer_, services_.hand()));
        services_.controller.setCarryGeometry(geometry);
        log(QStringLiteral("carry started: overlay ") + logRect(QRectF(QPointF(0, 0), geometry->size)) +
            QStringLiteral(" display ") +
            (geometry->displayId ? QString::number(*geometry->displayId) : QStringLiteral("none")) +
            QStringLiteral(", strip window ") + logRect(strip) + QStringLiteral(", pointer ") +
            logPoint(drag_->target()));
        services_.buddy.startDrag(drag_);
        co_return;
    }

    const QString why = !geometry ? QStringLiteral("no overlay")
                        : !carrying_
                            ? QStringLiteral("already let go")
                            : QStringLiteral("he is busy (") + buddy_stage::buddyPlaceName(place) + QLatin1Char(')');
    log(QStringLiteral("carry not started: ") + why);
    // The overlay is taken down only while he is on the strip; elsewhere, a climb-in or a delivery
    // may be using it.
    if (geometry && onStrip(place))
        runInBackground(bridge.hideEntranceOverlay(), QStringLiteral("hide entrance overlay"));
    // If he is still held, dragging stays on until dragEnd turns it off.
    if (!carrying_) runInBackground(bridge.setBuddyDragging(false), QStringLiteral("buddy dragging"));
}

void BuddyStripState::dragMove(QPointF pointer) {
    pointer_ = pointer;
    // Strip points become overlay points by adding the strip's origin: (300,100) with an origin of
    // (0,920) is (300,1020).
    if (drag_) drag_->move(drag_->stripOrigin() + pointer);
}

void BuddyStripState::dragEnd(QPointF pointer, QPointF velocity) {
    carrying_ = false;
    runInBackground(services_.bridge.setBuddyDragging(false), QStringLiteral("buddy dragging"));
    // Emptied before the release, so a late move cannot touch a carry that has ended.
    const std::shared_ptr<buddy_stage::BuddyDrag> drag = std::exchange(drag_, nullptr);
    if (!drag) return;
    drag->move(drag->stripOrigin() + pointer);
    drag->release(velocity);
}

QCoro::Task<void> BuddyStripState::menu() {
    home_spot::HomeSpotController& home = services_.controller.home();
    if (!home.placement().value()) co_return;
    const std::weak_ptr<int> alive = alive_;
    const std::optional<std::int64_t> choice = co_await services_.bridge.showContextMenu();
    // A menu closed without a choice gives no value, which also differs from 0, so only entry 0
    // clears the home spot.
    if (alive.expired() || choice != 0) co_return;
    co_await home.clear();
}

}  // namespace zivo::strip
