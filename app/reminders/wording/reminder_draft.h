#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/model/repeat.h"
#include "app/reminders/parser/parsed_reminder.h"

#include <QString>

#include <optional>

namespace zivo::reminders {

// A time of day repeating by days, or a specific date repeating by week,
// month or year; in that order.
enum class DraftKind { time, date };

QString draftKindName(DraftKind kind);
std::optional<DraftKind> draftKindFromName(const QString& name);

// When a sentence names neither a date nor a time: an hour from now, seconds
// dropped, minutes rounded up to the next multiple of five (22:57 gives
// 00:00 of the next day).
LocalDateTime defaultDue(LocalDateTime now, const LocalZone& zone = LocalZone::system());

// What the confirm step of the add and edit screen edits, in place.
struct ReminderDraft {
    QString title;
    DraftKind kind = DraftKind::time;
    ClockTime time;
    LocalDateTime date;  // local midnight of the day
    Repeat repeat;
    bool isAlarm = false;

    static ReminderDraft fromParsed(const ParsedReminder& parsed, LocalDateTime now,
                                    const LocalZone& zone = LocalZone::system());
    static ReminderDraft fromReminder(const Reminder& reminder, LocalDateTime now);

    // When the draft would fire seen from now; nothing when that moment has
    // passed for good.
    std::optional<LocalDateTime> dueFor(LocalDateTime now, const LocalZone& zone = LocalZone::system()) const;

    // The rule to store: a monthly or yearly rule takes the day of `date`.
    Repeat effectiveRepeat() const;

    // Switches the kind and drops a rule the new kind does not offer.
    void setKind(DraftKind newKind);

    friend bool operator==(const ReminderDraft&, const ReminderDraft&) = default;
};

}  // namespace zivo::reminders
