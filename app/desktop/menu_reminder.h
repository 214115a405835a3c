#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "engine/encodable_value.h"

#include <QString>

#include <cstdint>

namespace zivo::desktop {

// One row of the reminders listed in the host's status-bar menu.
struct MenuReminder {
    QString id;
    QString title;
    LocalDateTime due;

    // {id, title, due}: `due` in milliseconds since the epoch, the wall time
    // taken in `zone`.
    engine::EncodableMap toMap(const LocalZone& zone) const;

    bool operator==(const MenuReminder&) const = default;
};

// Milliseconds since the epoch of a wall time in `zone` (sub-millisecond
// parts dropped toward the past).
std::int64_t epochMilliseconds(LocalDateTime wall, const LocalZone& zone);

}  // namespace zivo::desktop
