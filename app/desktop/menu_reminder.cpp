#include "app/desktop/menu_reminder.h"

#include "channels/native_channel.h"

#include <chrono>

namespace zivo::desktop {

namespace key = channels::native::key;

std::int64_t epochMilliseconds(LocalDateTime wall, const LocalZone& zone) {
    const auto instant = std::chrono::floor<std::chrono::milliseconds>(zone.toInstant(wall));
    return instant.time_since_epoch().count();
}

engine::EncodableMap MenuReminder::toMap(const LocalZone& zone) const {
    return engine::EncodableMap{{key::kId, id}, {key::kTitle, title}, {key::kDue, epochMilliseconds(due, zone)}};
}

}  // namespace zivo::desktop
