/*
 * Maps a buddy place to a fixed lowercase word through a single switch.
 */
#include "app/buddy_stage/buddy_place_name.h"

namespace zivo::buddy_stage {

QString buddyPlaceName(BuddyPlace place) {
    switch (place) {
        case BuddyPlace::strip:
            return QStringLiteral("strip");
        case BuddyPlace::returning:
            return QStringLiteral("returning");
        case BuddyPlace::stage:
            return QStringLiteral("stage");
        case BuddyPlace::climbing:
            return QStringLiteral("climbing");
        case BuddyPlace::dragging:
            return QStringLiteral("dragging");
    }
    // Reached only by a value outside the cases above; the caller then gets a null string.
    return {};
}

}  // namespace zivo::buddy_stage
