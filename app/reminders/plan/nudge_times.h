#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/quiet_hours.h"

#include <QList>

namespace zivo::reminders {

// One follow-up nudge: when, and how insistent (1, 2 or 3).
struct NudgeTime {
    LocalDateTime at;
    int level = 1;
    friend bool operator==(const NudgeTime&, const NudgeTime&) = default;
};

// Levels 1..3 at base + 5, 10 and 15 minutes of real time, keeping those
// strictly after now and, unless quiet hours are ignored (alarms), those
// outside the quiet period; in level order.
QList<NudgeTime> nudgeTimes(LocalDateTime base, bool ignoreQuietHours, LocalDateTime now, const QuietHours& quietHours,
                            const LocalZone& zone = LocalZone::system());

}  // namespace zivo::reminders
