/*
 * Converts between calendar fields, ISO-8601 text and a wall time held as one count of
 * microseconds. Fields are folded into that count, and the accessors derive each field back from
 * it, so no separate fields can disagree. Building from fields rolls overflow over, while parsing
 * rejects fields out of range before it builds. Only text with a zone designator is converted
 * through the zone; the offset of a later showing travels beside the count and takes part in text
 * and hash.
 */
#include "app/base/local_date_time.h"

#include "app/base/local_zone.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>

namespace zivo {

using namespace std::chrono;

namespace {

// Plain division rounds toward zero, which would put months before year 0 in the wrong year: -1 /
// 12 is 0, lowered here to -1.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The calendar types hold years up to 32767; no reminder needs more.
constexpr qint64 kMaxYear = 30000;

QString pad(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

}  // namespace

LocalDateTime LocalDateTime::fromFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                                        qint64 second, qint64 microsecond) {
    // Months are counted from zero across years. 2024 month 13 is 24300, giving 2025 month 1; 2024
    // month 0 is 24287, giving 2023 month 12.
    const qint64 monthIndex = year * 12 + (month - 1);
    const qint64 normYear = floorDiv(monthIndex, 12);
    const qint64 normMonth = monthIndex - normYear * 12 + 1;
    // Years are pinned to what the calendar types hold rather than wrapping.
    const int calendarYear = int(std::clamp<qint64>(normYear, -kMaxYear, kMaxYear));
    const local_days firstOfMonth{std::chrono::year{calendarYear} / std::chrono::month{unsigned(normMonth)} / 1};
    // The rest is added as durations to the first of the month, so each excess carries by itself:
    // February 2024 day 30 is 29 days after the 1st, March 1.
    return LocalDateTime{firstOfMonth + std::chrono::days{day - 1} + hours{hour} + minutes{minute} + seconds{second} +
                         Microseconds{microsecond}};
}

LocalDateTime LocalDateTime::fromDate(local_days date, Microseconds timeOfDay) {
    return LocalDateTime{Wall{date.time_since_epoch() + timeOfDay}};
}

int LocalDateTime::year() const {
    return int(date().year());
}
int LocalDateTime::month() const {
    return int(unsigned(date().month()));
}
int LocalDateTime::day() const {
    return int(unsigned(date().day()));
}
// Needs no remainder: days() rounds down, so the time of day stays within 0 to 24 hours even
// before 1970.
int LocalDateTime::hour() const {
    return int(duration_cast<hours>(timeOfDay()).count());
}
int LocalDateTime::minute() const {
    return int(duration_cast<minutes>(timeOfDay()).count() % 60);
}
int LocalDateTime::second() const {
    return int(duration_cast<seconds>(timeOfDay()).count() % 60);
}
int LocalDateTime::microsecond() const {
    return int(timeOfDay().count() % 1000000);
}
int LocalDateTime::weekday() const {
    return int(std::chrono::weekday{days()}.iso_encoding());
}

LocalDateTime LocalDateTime::withoutFraction() const {
    LocalDateTime result = *this;
    // Rounds down rather than toward zero, so a time before 1970 does not move into the next
    // second. Working on a copy keeps the later offset.
    result.wall_ = floor<seconds>(wall_);
    return result;
}

QString LocalDateTime::toString() const {
    const qint64 y = year();
    // Years outside four digits take a sign and six digits, as in -000044; the magnitude is padded
    // apart from the sign.
    const QString yearText = (y >= 0 && y <= 9999)
                                 ? pad(y, 4)
                                 : (y < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(y < 0 ? -y : y, 6);
    const int us = microsecond();
    QString text = yearText + QLatin1Char('-') + pad(month(), 2) + QLatin1Char('-') + pad(day(), 2) + QLatin1Char('T') +
                   pad(hour(), 2) + QLatin1Char(':') + pad(minute(), 2) + QLatin1Char(':') + pad(second(), 2) +
                   QLatin1Char('.') + pad(us / 1000, 3);
    // 123456 microseconds become .123 and then 456, while 5000 stop at .005.
    if (us % 1000 != 0) text += pad(us % 1000, 3);
    if (const std::optional<seconds> offset = laterOffset()) {
        // The sign is split off before dividing, so -12600 seconds are -210 minutes and print as
        // -03:30.
        const qint64 minutesEast = offset->count() / 60;
        const qint64 size = minutesEast < 0 ? -minutesEast : minutesEast;
        text += (minutesEast < 0 ? QLatin1Char('-') : QLatin1Char('+')) + pad(size / 60, 2) + QLatin1Char(':') +
                pad(size % 60, 2);
    }
    return text;
}

std::optional<LocalDateTime> LocalDateTime::parse(QStringView text) {
    return parse(text, LocalZone::system());
}

std::optional<LocalDateTime> LocalDateTime::parse(QStringView text, const LocalZone& zone) {
    // Extended and basic ISO-8601 forms; "T" or a blank between date and time.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    // The year may take up to six digits, yet 20240315 still reads as 2024: longer tries leave too
    // few digits for month and day, and the match backs off.
    const auto match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;

    const auto number = [&](int group) {
        // A group that took no part in the match is empty and counts as 0, so a date alone means
        // midnight.
        return match.capturedView(group).isEmpty() ? 0 : match.capturedView(group).toLongLong();
    };
    const qint64 y = number(1);
    const qint64 mo = number(2);
    const qint64 d = number(3);
    const qint64 h = number(4);
    const qint64 mi = number(5);
    const qint64 s = number(6);
    qint64 us = 0;
    if (const QStringView fraction = match.capturedView(7); !fraction.isEmpty()) {
        // Digits past the microsecond are dropped.
        const QString six = fraction.left(6).toString().leftJustified(6, QLatin1Char('0'));
        us = six.toLongLong();
    }
    // These checks must come before fromFields, which would roll 24:00 or a second of 60 onward
    // instead of refusing it.
    if (y > kMaxYear || y < -kMaxYear || mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day ymd{std::chrono::year{int(y)}, std::chrono::month{unsigned(mo)},
                             std::chrono::day{unsigned(d)}};
    // Catches days the month lacks, such as February 30.
    if (!ymd.ok()) return std::nullopt;

    const LocalDateTime wall = fromFields(y, mo, d, h, mi, s, us);
    // A plain wall time is kept as written, even one the clocks skip: a daily
    // 02:30 stays 02:30 after the night it could not be shown.
    if (match.capturedView(8).isEmpty()) return wall;

    qint64 offsetSeconds = 0;
    // An empty sign group here means the designator was Z, which leaves the offset at zero.
    if (!match.capturedView(9).isEmpty()) {
        const qint64 oh = number(10);
        const qint64 om = number(11);
        if (oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = (oh * 60 + om) * 60;
        if (match.capturedView(9) == u"-") offsetSeconds = -offsetSeconds;
    }
    // Local time less its offset is UTC: 12:00+02:00 is 10:00Z. Going through the instant also
    // lets the zone mark a later showing again, which toString wrote with its offset.
    const Instant instant{wall.wall().time_since_epoch() - seconds{offsetSeconds}};
    return zone.fromInstant(instant);
}

// Hashes both parts that equality compares. A missing offset counts as 0, so it can collide with a
// real offset of zero, but equality still tells the two apart.
size_t qHash(LocalDateTime value, size_t seed) noexcept {
    return ::qHashMulti(seed, qint64(value.wall().time_since_epoch().count()),
                        qint64(value.laterOffset().value_or(seconds{0}).count()));
}

}  // namespace zivo
