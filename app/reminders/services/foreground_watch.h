#pragma once

#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::reminders {

// How often the in-app delivery looks at the wall clock while a reminder lies
// ahead. A timer runs on the monotonic clock, which stands still while the
// computer sleeps and does not follow a clock set forward; looking again this
// often keeps a due reminder at most this late after either.
inline constexpr Microseconds kForegroundStep = std::chrono::seconds(30);

struct ForegroundWatch {
    // Open reminders that fell due since the last look, earliest first.
    QList<QString> due;
    // When to look again; nothing when no open reminder lies ahead.
    std::optional<Microseconds> lookAgain;
};

// What the in-app delivery owes after looking at `now`: every open reminder
// whose effective time lies in (checkedUntil, now], so one that fell due while
// the computer slept is announced once, and how long until it looks again.
ForegroundWatch watchForeground(const QList<Reminder>& reminders, Instant checkedUntil, Instant now,
                                const LocalZone& zone);

}  // namespace zivo::reminders
