#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"

#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace zivo::delivery {

// How long before a reminder's effective time the buddy starts climbing in.
inline constexpr Microseconds kPreRollLead = std::chrono::seconds(7);
// A reminder closer than this gets no pre-roll.
inline constexpr Microseconds kPreRollShortestNotice = std::chrono::seconds(3);
// Timers reach no further ahead than this: a timer's wait stands still while
// the computer sleeps and ignores a clock set forward, so the pick is looked
// at again this often against the wall clock.
inline constexpr Microseconds kPreRollHorizon = std::chrono::seconds(30);

// A reminder's pre-roll identity: a snoozed or re-timed reminder gets a new
// key and so a new pre-roll. "<id>@<effective time in ms since the epoch>".
QString preRollKey(const reminders::Reminder& reminder, const LocalZone& zone);

struct PreRollPick {
    QString reminderId;
    QString key;
    Microseconds delay;  // from now, never negative

    bool operator==(const PreRollPick&) const = default;
};

// The pick lies beyond the horizon: look again after this long.
struct PreRollLookAgain {
    Microseconds delay;

    bool operator==(const PreRollLookAgain&) const = default;
};

using PreRollPlan = std::variant<std::monostate, PreRollPick, PreRollLookAgain>;

// Of the open reminders not yet pre-rolled (`done` holds their keys) and due
// at least the shortest notice after now, the earliest (ties: list order).
// Nothing when there is none.
PreRollPlan planPreRoll(const QList<reminders::Reminder>& reminders, Instant now, const LocalZone& zone,
                        const QSet<QString>& done);

}  // namespace zivo::delivery
