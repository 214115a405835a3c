#pragma once

#include "app/base/clock.h"
#include "app/base/local_date_time.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/model/reminder_groups.h"
#include "app/reminders/wording/reminder_wording.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::reminders {

// The colour of a tile's check ring: coral when overdue, violet for a one-off
// reminder, teal for a repeating one, the theme's outline when completed.
enum class RingColour { coral, violet, teal, outline };

// "coral", "violet", "teal", "outline".
QString ringColourName(RingColour colour);

enum class TileBadge { overdue, snoozed, alarm };

// "Overdue", "Snoozed", "Alarm".
QString badgeText(TileBadge badge);

// "Hi Ann!" from the trimmed name; "Hi there!" without one or when it is blank.
QString listGreeting(const std::optional<QString>& userName);

// What the list's status tells about the disk: how many changes are not on
// disk yet, and the sentence naming a reminders file that cannot be read.
struct ListSaveStatus {
    qsizetype unsavedChanges = 0;
    QString unreadable;
};

// "3 things today, 2 overdue"; with nothing today "Nothing left today. Nice!"
// while something is coming, else "Nothing planned. Lucky you!". Changes not
// on disk yet add " · 2 changes not saved yet" (and drop the cheer); a file
// that cannot be read is said instead, since the list may lack what it holds.
QString listStatusLine(const ReminderGroups& groups, LocalDateTime now, const ListSaveStatus& saving = {});

// An open reminder's effective time in words ("Tomorrow at 9:00 AM", as the
// clock in `zone` shows it then), a completed one's "Done today"; a repeating
// one adds " · " and its rule.
QString tileSubtitle(const Reminder& reminder, LocalDateTime now, ClockMode mode,
                     const LocalZone& zone = LocalZone::system());

// In the order they are shown.
QList<TileBadge> tileBadges(const Reminder& reminder, LocalDateTime now);

RingColour tileRing(const Reminder& reminder, LocalDateTime now);

// What the list says once a reminder was marked done: `doneLine` (the buddy's
// random cheer) + ` "Title" is done.` for a one-off reminder; "Done! See you
// tomorrow." for a repeating one, from its new due time (`after`, the stored
// reminder) or, when it is gone, the old one. A repeating reminder that was
// completed (its rule has no next time) is told like a one-off one.
QString completedMessage(const Reminder& before, const std::optional<Reminder>& after, LocalDateTime now,
                         const QString& doneLine);

// "Snoozed for 2 hours 5 minutes."
QString snoozedMessage(Microseconds duration);

// `Deleted "Title".`
QString deletedMessage(const QString& title);

}  // namespace zivo::reminders
