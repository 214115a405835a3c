#pragma once

// Memory's state as the backend reports it (`/memory/state`), read
// leniently, and what the controller and the room derive from it: the status
// line, the report's outcome line, the days the room offers.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <QString>

#include <chrono>
#include <optional>

namespace zivo::memory {

// The settings and counters of a state answer; a member missing or of
// another type reads as its default.
struct MemoryState {
    bool enabled = false;
    bool asked = false;
    std::optional<double> pausedUntil;  // epoch seconds
    bool useAi = true;
    qint64 retentionDays = 7;
    qint64 aiCap = 60;
    bool eveningSummary = false;
    QString eveningTime = QStringLiteral("20:00");
    qint64 segmentsToday = 0;
    qint64 unreported = 0;
    std::optional<double> lastReport;  // epoch seconds
    qint64 aiToday = 0;
    QString privacyLine = QStringLiteral("Zivo sends the saved text to OpenAI to find your important tasks.");

    static MemoryState read(const Json& state);

    // Enabled with a pause that lies after `now` (epoch seconds).
    bool paused(double now) const { return enabled && pausedUntil && *pausedUntil > now; }
    bool capturing(double now) const { return enabled && !paused(now); }
    // "on", "paused" or "off": what the host's status menu shows.
    QString indicator(double now) const;
};

// "Memory on · 12 heard today · Report 15:40", or the off line.
QString memoryStatusLine(const MemoryState& state, LocalDateTime now, const LocalZone& zone);
// A pause's end: its clock time today, "tomorrow HH:MM", else "D/M HH:MM".
QString untilLabel(LocalDateTime until, LocalDateTime now);

// The line a `/memory/report` answer ends in.
QString reportLine(const Json& answer);

// Calendar days: a change of the clocks never makes a day 23 or 25 hours.
std::chrono::local_days dayOf(LocalDateTime time);
LocalDateTime startOfDay(std::chrono::local_days day);
// 06:00 on the day after `now`'s, in epoch seconds.
double tomorrowMorning(LocalDateTime now, const LocalZone& zone);
// The evening time's hour and minute; 20 and 0 where a part does not read.
std::pair<int, int> eveningClock(const QString& text);
// "Today", "Yesterday", else "D/M/YYYY".
QString memoryDayTitle(std::chrono::local_days day, std::chrono::local_days today);
// The days the date picker offers: today and the kept days before it.
std::chrono::local_days firstKeptDay(std::chrono::local_days today, qint64 retentionDays);
// The picker's first day: the shown day, kept inside the offered range.
std::chrono::local_days pickerStart(std::chrono::local_days shown, std::chrono::local_days today, qint64 retentionDays);

}  // namespace zivo::memory
