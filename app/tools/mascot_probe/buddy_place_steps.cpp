/*
 * Turns a place name into calls on the buddy's own transitions, returning nothing on success and
 * an error text for an unknown name, which leaves the buddy untouched.
 */
#include "app/tools/mascot_probe/buddy_place_steps.h"

namespace zivo::probe {

using buddy_stage::BuddyPlace;

std::optional<QString> moveBuddyTo(buddy_stage::ActiveBuddy& buddy, const QString& place) {
    if (place == QLatin1String("strip")) {
        // The strip is reached by way of returning, so a return is started unless one is under
        // way, and then completed.
        if (buddy.place() != BuddyPlace::returning) buddy.returnToStrip();
        buddy.arrivedHome();
    } else if (place == QLatin1String("returning")) {
        buddy.returnToStrip();
    } else if (place == QLatin1String("stage")) {
        buddy.toStage();
    } else if (place == QLatin1String("climbing")) {
        buddy.startClimb(nullptr);
    } else if (place == QLatin1String("dragging")) {
        buddy.startDrag(nullptr);
    } else {
        return QStringLiteral("not a place: strip, returning, stage, climbing or dragging: ") + place;
    }
    return std::nullopt;
}

}  // namespace zivo::probe
