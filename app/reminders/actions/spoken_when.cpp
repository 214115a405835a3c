/*
 * Puts a due time into words by testing ranges from near to far: the same calendar day, then
 * tomorrow, then a weekday name, then a date. All but the minute count end in the same 12-hour
 * clock text, made from the due time after the zone has resolved it.
 */
#include "app/reminders/actions/spoken_when.h"

#include <array>
#include <chrono>
#include <cmath>

namespace zivo::reminders {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

QString spokenClock(LocalDateTime time) {
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString minutes =
        time.minute() == 0 ? QString() : QStringLiteral(":%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2 %3").arg(hour).arg(minutes).arg(time.hour() < 12 ? "AM" : "PM");
}

QString spokenWhen(LocalDateTime written, LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime due = zone.resolve(written);
    const auto days = (due.days() - now.days()).count();
    const QString clock = spokenClock(due);
    if (days == 0) {
        const auto ahead = zone.toInstant(due) - zone.toInstant(now);
        // A due time earlier today gives a negative span and falls through to the plain clock
        // text.
        if (ahead >= Microseconds{0} && ahead < std::chrono::minutes(60)) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ahead).count();
            // Rounding can reach 0 or 60: 3580 seconds is 59.67 minutes and rounds to 60, which
            // the clamp holds at 59.
            const int minutes = std::clamp(static_cast<int>(std::lround(double(seconds) / 60.0)), 1, 59);
            return QStringLiteral("in %1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
        }
        return QStringLiteral("at ") + clock;
    }
    if (days == 1) return QStringLiteral("tomorrow at ") + clock;
    // Stops at 6 because the seventh day has today's weekday name again.
    if (days >= 2 && days <= 6) {
        return QStringLiteral("on %1 at %2").arg(QString::fromLatin1(kWeekdays[size_t(due.weekday() - 1)]), clock);
    }
    return QStringLiteral("on %1 %2 at %3")
        .arg(due.day())
        .arg(QString::fromLatin1(kMonths[size_t(due.month() - 1)]), clock);
}

}  // namespace zivo::reminders
