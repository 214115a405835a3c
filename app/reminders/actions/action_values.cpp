/*
 * Turns the loosely typed JSON values of an action into a due time and a repeat. Values of the
 * wrong type never fail: they give no time or no repeat, and callers fill the gap, usually with
 * the next default time.
 */
#include "app/reminders/actions/action_values.h"

#include <chrono>

namespace zivo::reminders {
namespace {

constexpr std::chrono::hours kDefaultHour{9};

}  // namespace

std::optional<LocalDateTime> parseLocalDue(const Json& value, const LocalZone& zone) {
    if (!value.is_string()) return std::nullopt;
    const QString text = json::toQString(value);
    if (text.isEmpty()) return std::nullopt;
    return LocalDateTime::parse(text, zone);
}

LocalDateTime nextDefaultTime(LocalDateTime now) {
    const LocalDateTime today = LocalDateTime::fromDate(now.days(), kDefaultHour);
    // Strictly later: at 08:59 this gives today 09:00, at 09:00 sharp it gives tomorrow.
    if (today > now) return today;
    // The next calendar day, not 24 hours on: on the night the clocks go
    // forward those land a day too late.
    return LocalDateTime::fromDate(now.days() + std::chrono::days(1), kDefaultHour);
}

Repeat repeatFor(const Json& value, LocalDateTime due) {
    if (!value.is_string()) return Repeat::none();
    const QString word = json::toQString(value);
    if (word == u"daily") return Repeat::daily();
    if (word == u"weekdays") return Repeat::weekdays();
    if (word == u"weekly") return Repeat::weekly();
    // The day comes from the due time, so a reminder due on the 15th repeats on the 15th.
    if (word == u"monthly") return Repeat::monthly(due.day());
    if (word == u"yearly") return Repeat::yearly(due.day());
    return Repeat::none();
}

}  // namespace zivo::reminders
