#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "channels/native_payloads.h"

#include <QString>

#include <cstdint>

namespace zivo::desktop {

// One row of the reminders listed in the host's status-bar menu.
struct MenuReminder {
    QString id;
    QString title;
    LocalDateTime due;

    // The row as the host's menu receives it, the wall time taken in `zone`.
    channels::native::MenuReminder toChannel(const LocalZone& zone) const;

    bool operator==(const MenuReminder&) const = default;
};

// Milliseconds since the epoch of a wall time in `zone` (sub-millisecond
// parts dropped toward the past).
std::int64_t epochMilliseconds(LocalDateTime wall, const LocalZone& zone);

}  // namespace zivo::desktop
