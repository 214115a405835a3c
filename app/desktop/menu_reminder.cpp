/*
 * Turns a reminder's wall time into a UTC instant through a given zone, in whole milliseconds.
 */
#include "app/desktop/menu_reminder.h"

#include <QTimeZone>

#include <chrono>

namespace zivo::desktop {

std::int64_t epochMilliseconds(LocalDateTime wall, const LocalZone& zone) {
    // floor keeps times before 1970 consistent: -0.5 ms becomes -1, where a plain cast would give
    // 0.
    const auto instant = std::chrono::floor<std::chrono::milliseconds>(zone.toInstant(wall));
    return instant.time_since_epoch().count();
}

channels::native::MenuReminder MenuReminder::toChannel(const LocalZone& zone) const {
    return {id, title, QDateTime::fromMSecsSinceEpoch(epochMilliseconds(due, zone), QTimeZone::utc())};
}

}  // namespace zivo::desktop
