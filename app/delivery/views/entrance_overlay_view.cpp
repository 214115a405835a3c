/*
 * Keeps at most one child view, chosen afresh in rebuild whenever the buddy, the controller or the
 * pop-up's scene changes. The child is remembered by the address of the drag or climb plan it was
 * built for, so repeated changes leave a running view alone. A landed carry runs on as a coroutine
 * that saves the home and then returns the buddy to the strip. That coroutine checks that its drag
 * is still the current one, before the save and again after it.
 */
#include "app/delivery/views/entrance_overlay_view.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/views/buddy_drag_view.h"
#include "app/buddy_stage/views/climb_entrance.h"
#include "app/delivery/views/popup_scene_rect.h"

#include <cmath>

namespace zivo::delivery {

using buddy_stage::BuddyPlace;

EntranceOverlayView::EntranceOverlayView(const Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&services_.buddy, &buddy_stage::ActiveBuddy::changed, this, &EntranceOverlayView::rebuild);
    connect(&services_.controller, &ReminderDeliveryController::changed, this, &EntranceOverlayView::rebuild);
    sceneListener_ = popupSceneRect().addListener([this](const std::optional<QRectF>&) { rebuild(); });
    rebuild();
}

// The scene value is a static that outlives this view and its listener captures this, so it has to
// be taken off here.
EntranceOverlayView::~EntranceOverlayView() {
    popupSceneRect().removeListener(sceneListener_);
}

void EntranceOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (child_) child_->setGeometry(rect());
}

void EntranceOverlayView::show(std::unique_ptr<QWidget> child, const void* key) {
    // The old view may be the one whose signal led here: it goes once the
    // event loop is back.
    if (child_) {
        child_->hide();
        // Ownership is released first, otherwise assigning child_ below would delete the old view
        // at once.
        child_.release()->deleteLater();
    }
    child_ = std::move(child);
    // Set even for an empty child, so a cleared overlay holds no stale key that a later drag or
    // plan could match.
    childKey_ = key;
    if (!child_) return;
    // The child now has both a Qt parent and a unique_ptr. The pointer is a member and goes before
    // the QWidget base, so the child removes itself from the parent's list and is deleted once.
    child_->setParent(this);
    child_->setGeometry(rect());
    child_->show();
}

void EntranceOverlayView::rebuild() {
    buddy_stage::ActiveBuddy& buddy = services_.buddy;
    ReminderDeliveryController& controller = services_.controller;
    const BuddySettings settings = services_.store.settings().value();
    const buddy::MascotCharacter character = buddy::characterFor(settings);

    // A carry is looked at first and so wins over a climb that is also available.
    if (buddy.place() == BuddyPlace::dragging && buddy.drag()) {
        const std::shared_ptr<buddy_stage::BuddyDrag> drag = buddy.drag();
        // The done handler below holds the drag, so while its view is connected no other drag can
        // take the same address.
        if (childKey_ == drag.get()) return;
        auto view = std::make_unique<buddy_stage::BuddyDragView>(
            buddy_stage::BuddyDragView::Services{.tickers = services_.tickers, .buddy = &buddy}, drag, character,
            buddy::outfitFor(settings, services_.clock.now()));
        connect(view.get(), &buddy_stage::BuddyDragView::landed, this, [this] {
            // The slot, the function in it and the line it returns may each be missing, and then
            // nothing is said. They are looked at on landing, not when the view is built.
            if (!services_.landLine || !*services_.landLine) return;
            if (const std::optional<QString> line = (*services_.landLine)())
                runInBackground(services_.speaker.say(*line), QStringLiteral("land line"));
        });
        connect(view.get(), &buddy_stage::BuddyDragView::done, this,
                [this, drag] { runInBackground(landedAtHome(drag), QStringLiteral("landed at home")); });
        show(std::move(view), drag.get());
        return;
    }

    const std::shared_ptr<Delivery>& current = controller.current();
    // The buddy's own climb comes before the delivery's. With no current delivery it is enough by
    // itself, which lets a climb show before there is one.
    std::shared_ptr<buddy_stage::ClimbPlan> plan = buddy.climb();
    if (!plan && current) plan = current->climb;
    if (!plan || (current && current->entranceDone)) {
        if (child_) show(nullptr, nullptr);
        return;
    }
    // Done before the key is compared, so a changed scene also re-aims the plan of a view that is
    // already up.
    aimClimb(*plan);
    const bool active = buddy.place() == BuddyPlace::climbing;
    if (childKey_ == plan.get()) {
        // A matching key means child_ was built for this plan, so the cast to ClimbEntrance holds.
        static_cast<buddy_stage::ClimbEntrance*>(child_.get())->setActive(active);
        return;
    }
    auto view = std::make_unique<buddy_stage::ClimbEntrance>(
        buddy_stage::ClimbEntrance::Services{.tickers = services_.tickers, .buddy = &buddy}, plan, character,
        buddy::outfitFor(settings, services_.clock.now()), active);
    // Both handlers ask for the current delivery when they fire, as there may be none or another
    // one by then.
    connect(view.get(), &buddy_stage::ClimbEntrance::landed, this, [this] {
        if (const auto& now = services_.controller.current()) services_.controller.entranceLanded(now->reminder.id());
    });
    connect(view.get(), &buddy_stage::ClimbEntrance::done, this, [this, key = plan.get()] {
        services_.buddy.report(key, buddy_stage::BuddySurface::overlay, false);
        if (const auto& now = services_.controller.current())
            services_.controller.entranceOverlayDone(now->reminder.id());
    });
    show(std::move(view), plan.get());
}

// Until he lands the climb aims at the scene the pop-up's stage reports,
// placed where the host put the pop-up on this display.
void EntranceOverlayView::aimClimb(buddy_stage::ClimbPlan& plan) {
    const std::shared_ptr<Delivery>& current = services_.controller.current();
    const std::optional<QRectF>& scene = popupSceneRect().value();
    // Without a delivery, its geometry or a reported scene the plan keeps the aim it has, and from
    // the land phase on the aim stays fixed.
    if (!current || !current->geometry || !scene || plan.phase() >= buddy_stage::ClimbPhase::land) return;
    const desktop::EntranceGeometry& geometry = *current->geometry;
    // A climb with a negative side uses the left pop-up frame if there is one, otherwise the usual
    // frame.
    const QRectF frame = plan.side() < 0 && geometry.popupLeft ? *geometry.popupLeft : geometry.popup;
    // The scene is in the pop-up's own points: a scene at (20,30) in a pop-up at (1000,500)
    // becomes (1020,530).
    plan.setScene(scene->translated(frame.topLeft()));
}

// The drag is taken by value, so it stays alive across the wait below.
QCoro::Task<void> EntranceOverlayView::landedAtHome(std::shared_ptr<buddy_stage::BuddyDrag> drag) {
    buddy_stage::ActiveBuddy& buddy = services_.buddy;
    // Reported before the check, so a drag that has already been replaced is reported too.
    buddy.report(drag.get(), buddy_stage::BuddySurface::overlay, false);
    if (buddy.drag() != drag) co_return;
    const std::optional<desktop::EntranceGeometry> geometry = services_.controller.takeCarryGeometry();
    const QPointF drop(drag->feet().x(), drag->floor());
    std::optional<home_spot::HomeSpotLayout> layout;
    // Without geometry nothing is saved and layout stays empty, which the log line and the return
    // below both handle.
    if (geometry) layout = co_await services_.controller.home().setFromDrop(drop, *geometry);
    const QString at = QStringLiteral("landed at (%1,%2)").arg(std::lround(drop.x())).arg(std::lround(drop.y()));
    const QString line = layout ? at + QStringLiteral(": new home on display %1").arg(layout->display.id)
                                : at + QStringLiteral(" but no home was saved (geometry %1)")
                                           .arg(geometry ? QStringLiteral("ok") : QStringLiteral("missing"));
    runInBackground(services_.bridge.buddyLog(line), QStringLiteral("buddy log"));
    // A new carry or a climb may have begun while the home was saved.
    if (buddy.drag() != drag) co_return;
    // With no saved home the drop is turned into the strip's own x: a drop at 700 with the strip's
    // origin at 500 gives 200.
    buddy.returnToStrip(false, layout ? layout->homeX : drop.x() - drag->stripOrigin().x());
    runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
}

}  // namespace zivo::delivery
