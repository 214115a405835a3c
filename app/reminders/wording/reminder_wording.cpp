/*
 * Formats clock times, days and dates as short English text for the rest of the reminder wording.
 * The names come from fixed tables, so a locale only decides between the 12-hour and 24-hour
 * clock. Larger forms are built from smaller ones: formatDue resolves the time in its zone, then
 * joins formatDay and formatTime.
 */
#include "app/reminders/wording/reminder_wording.h"

#include "app/reminders/model/recurrence.h"

#include <array>

namespace zivo::reminders {
namespace {

// Monday comes first because weekday() counts from 1 for Monday; weekdayName subtracts 1 to get
// the index.
constexpr std::array<const char*, 7> kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                               "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString weekdayName(LocalDateTime date) {
    return QString::fromLatin1(kWeekdays[size_t(date.weekday() - 1)]);
}

// Relies on the first three letters of each English name being its abbreviation: "Thursday" gives
// "Thu".
QString shortWeekday(LocalDateTime date) {
    return weekdayName(date).left(3);
}

QString monthName(LocalDateTime date) {
    return QString::fromLatin1(kMonths[size_t(date.month() - 1)]);
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Hours 0 and 12 both leave remainder 0 and read 12; 15 reads 3.
int twelveHour(int hour) {
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

}  // namespace

// The C locale has to be caught before its format is looked at. In Qt's time formats an "a" or
// "AP" marks the AM/PM text, hence the search for the letter in either case.
ClockMode clockModeFor(const QLocale& locale) {
    if (locale.language() == QLocale::C) return ClockMode::twelveHour;
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char('a'), Qt::CaseInsensitive) ? ClockMode::twelveHour : ClockMode::twentyFourHour;
}

QString formatClock(ClockTime time, ClockMode mode) {
    if (mode == ClockMode::twentyFourHour) return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
    return QString::number(twelveHour(time.hour())) + QLatin1Char(':') + twoDigits(time.minute()) +
           (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString formatTime(LocalDateTime time, ClockMode mode) {
    return formatClock(ClockTime::fromDateTime(time), mode);
}

QString formatDay(LocalDateTime time, LocalDateTime now) {
    const qint64 days = calendarDaysBetween(now, time);
    if (days == 0) return QStringLiteral("Today");
    if (days == 1) return QStringLiteral("Tomorrow");
    if (days == -1) return QStringLiteral("Yesterday");
    // Stops at six because the seventh day has today's weekday name: seen from Friday 9 January,
    // the next Friday is "Fri 16 Jan". Past days other than yesterday also get the date.
    if (days >= 2 && days <= 6) return weekdayName(time);
    QString text =
        shortWeekday(time) + QLatin1Char(' ') + QString::number(time.day()) + QLatin1Char(' ') + monthName(time);
    if (time.year() != now.year()) text += QLatin1Char(' ') + QString::number(time.year());
    return text;
}

QString formatDue(LocalDateTime due, LocalDateTime now, ClockMode mode, const LocalZone& zone) {
    // Resolved once, before the day and the time are taken, so both describe the same moment.
    const LocalDateTime shown = zone.resolve(due);
    return formatDay(shown, now) + QStringLiteral(" at ") + formatTime(shown, mode);
}

QString formatDate(LocalDateTime date) {
    return shortWeekday(date) + QLatin1Char(' ') + formatBirthday(date) + QLatin1Char(' ') +
           QString::number(date.year());
}

QString formatBirthday(LocalDateTime date) {
    return QString::number(date.day()) + QLatin1Char(' ') + monthName(date);
}

// Whole hours drop their minutes: 15:00 is "3pm", 9:05 is "9:05am".
QString shortTime(ClockTime time) {
    QString text = QString::number(twelveHour(time.hour()));
    if (time.minute() != 0) text += QLatin1Char(':') + twoDigits(time.minute());
    return text + (time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

}  // namespace zivo::reminders
