/*
 * Changes the record of the buddy's place and tells listeners through changed. The methods that
 * begin a climb, a drag or a return store their data first and call go last, so a slot run by
 * changed already reads the matching data. Storing a climb drops the drag and the other way round.
 */
#include "app/buddy_stage/active_buddy.h"

namespace zivo::buddy_stage {

ActiveBuddy& ActiveBuddy::instance() {
    static ActiveBuddy buddy;
    return buddy;
}

void ActiveBuddy::go(BuddyPlace place) {
    // Entering the current place again adds no history and emits nothing.
    if (place == place_) return;
    place_ = place;
    history_.push_back(place);
    Q_EMIT changed();
}

void ActiveBuddy::startClimb(std::shared_ptr<ClimbPlan> plan) {
    climb_ = std::move(plan);
    drag_.reset();
    go(BuddyPlace::climbing);
}

void ActiveBuddy::toStage() {
    go(BuddyPlace::stage);
}

void ActiveBuddy::returnToStrip(bool fromLeft, std::optional<double> x) {
    x_ = x;
    fromLeft_ = fromLeft;
    climb_.reset();
    drag_.reset();
    go(BuddyPlace::returning);
}

void ActiveBuddy::startDrag(std::shared_ptr<BuddyDrag> drag) {
    drag_ = std::move(drag);
    climb_.reset();
    go(BuddyPlace::dragging);
}

void ActiveBuddy::arrivedHome() {
    // An arrival reported after he was picked up again is ignored, so it cannot end the drag.
    if (place_ == BuddyPlace::returning) go(BuddyPlace::strip);
}

void ActiveBuddy::setEnforceSingle(bool value) {
    if (value == enforceSingle_) return;
    enforceSingle_ = value;
    Q_EMIT changed();
}

void ActiveBuddy::setAppFocused(bool value) {
    if (value == appFocused_) return;
    appFocused_ = value;
    Q_EMIT changed();
}

void ActiveBuddy::report(const void* owner, BuddySurface surface, bool visible) {
    if (visible) {
        surfaces_[owner] = surface;
    } else {
        surfaces_.erase(owner);
    }
}

}  // namespace zivo::buddy_stage
