#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/parser/parsed_reminder.h"

#include <QString>

namespace zivo::reminders {

// Turns one everyday English sentence ("remind me to call mum tomorrow at 6")
// into a reminder proposal. Never fails on user text: what it cannot place
// stays in the title, and a missing due time shows as `noDateOrTime` with a
// low confidence.
class ReminderParser {
public:
    // `defaultTime` is the time of day of a date said without one.
    explicit ReminderParser(ClockTime defaultTime = ClockTime(9, 0));

    ClockTime defaultTime() const { return defaultTime_; }

    // `now` is the local wall-clock time the sentence is read against.
    ParsedReminder parse(const QString& text, LocalDateTime now, const LocalZone& zone = LocalZone::system()) const;

private:
    ClockTime defaultTime_;
};

// Parses with the shared parser, whose default time is 09:00.
ParsedReminder parseReminder(const QString& text, LocalDateTime now, const LocalZone& zone = LocalZone::system());

}  // namespace zivo::reminders
