#pragma once

#include <QString>
#include <QStringView>

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace zivo {

class LocalZone;

using Microseconds = std::chrono::microseconds;
// An exact point in time (microseconds since the Unix epoch, UTC).
using Instant = std::chrono::sys_time<Microseconds>;

// A local wall-clock date and time with microseconds and no zone designator:
// what the reminders document stores. The value keeps the calendar fields as
// they were given, even a time the clocks skip; it is turned into an instant
// (and a wall time that the zone cannot show is moved) only through a
// LocalZone. Ordering is wall-clock ordering.
//
// A wall time the clocks show twice (when they go back) names the earlier
// instant, unless the value carries the UTC offset of the later showing
// (`laterOffset`): "in 30 minutes" said at the first 01:30 is the second 01:00.
class LocalDateTime {
public:
    using Wall = std::chrono::local_time<Microseconds>;

    constexpr LocalDateTime() = default;
    constexpr explicit LocalDateTime(Wall wall) : wall_(wall) {}
    // The later showing of a repeated wall time, at `offset` from UTC.
    constexpr LocalDateTime(Wall wall, std::chrono::seconds laterOffset)
        : wall_(wall), laterOffset_(std::int32_t(laterOffset.count())) {}

    // Builds a wall time from calendar fields. Overflow in any field rolls into
    // the next larger one, as in calendar arithmetic: day 32 is a day of the
    // next month, month 13 is January of the next year, day 0 is the last day
    // of the previous month. No zone is consulted; see LocalZone::dateTime.
    static LocalDateTime fromFields(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0,
                                    qint64 second = 0, qint64 microsecond = 0);
    static LocalDateTime fromDate(std::chrono::local_days date, Microseconds timeOfDay = Microseconds{0});

    // Reads an ISO-8601 date-time: a date alone, fractional seconds and a zone
    // designator are accepted. A designated time ("Z" or an offset) is turned
    // into the wall time of that instant in `zone`; a plain wall time is taken
    // as written, even one the zone skips. Unreadable text: nothing.
    static std::optional<LocalDateTime> parse(QStringView text, const LocalZone& zone);
    static std::optional<LocalDateTime> parse(QStringView text);

    // The document form YYYY-MM-DDTHH:MM:SS.mmm, with three more digits of
    // microseconds only when they are not zero; the later showing of a
    // repeated wall time adds its UTC offset (+HH:MM), which every reader of
    // ISO-8601 takes as that instant.
    QString toString() const;

    constexpr Wall wall() const { return wall_; }
    std::optional<std::chrono::seconds> laterOffset() const {
        if (laterOffset_ == kNoOffset) return std::nullopt;
        return std::chrono::seconds{laterOffset_};
    }
    std::chrono::local_days days() const { return std::chrono::floor<std::chrono::days>(wall_); }
    std::chrono::year_month_day date() const { return std::chrono::year_month_day{days()}; }
    Microseconds timeOfDay() const { return wall_ - days(); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // Microseconds within the second, 0..999999.
    int microsecond() const;
    // ISO weekday: Monday = 1 ... Sunday = 7.
    int weekday() const;

    // The same wall time with the fraction of a second dropped.
    LocalDateTime withoutFraction() const;

    // Equal wall times order the earlier showing first.
    friend constexpr bool operator==(LocalDateTime, LocalDateTime) = default;
    friend constexpr auto operator<=>(LocalDateTime, LocalDateTime) = default;

private:
    static constexpr std::int32_t kNoOffset = std::numeric_limits<std::int32_t>::min();

    Wall wall_{};
    std::int32_t laterOffset_ = kNoOffset;
};

size_t qHash(LocalDateTime value, size_t seed = 0) noexcept;

}  // namespace zivo
