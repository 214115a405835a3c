/*
 * Converts a time of day from and to text, JSON and full dates, and compares and hashes it.
 * Reading falls back on the caller's value, and writing pads each part to two digits, so 7:05
 * comes back as 07:05.
 */
#include "app/base/clock_time.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace zivo {

ClockTime ClockTime::parse(const Json& value, ClockTime fallback) {
    if (!value.is_string()) return fallback;
    return parse(json::toQString(value), fallback);
}

ClockTime ClockTime::parse(const QString& text, ClockTime fallback) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,2}):(\d{2})$)"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return fallback;
    const int hour = match.capturedView(1).toInt();
    const int minute = match.capturedView(2).toInt();
    // The pattern checks only the number of digits, so 24:00 and 12:60 match it and are turned
    // away here.
    if (hour > 23 || minute >= 60) return fallback;
    return ClockTime{hour, minute};
}

ClockTime ClockTime::fromDateTime(LocalDateTime dateTime) {
    return ClockTime{dateTime.hour(), dateTime.minute()};
}

LocalDateTime ClockTime::on(LocalDateTime date) const {
    return LocalDateTime::fromFields(date.year(), date.month(), date.day(), hour_, minute_);
}

int ClockTime::compareTo(ClockTime other) const {
    const int diff = minutesOfDay() - other.minutesOfDay();
    // For 09:30 against 10:00 the difference is 570 - 600 = -30, which gives 0 - 1 = -1.
    return (diff > 0) - (diff < 0);
}

QString ClockTime::toString() const {
    return QStringLiteral("%1:%2").arg(hour_, 2, 10, QLatin1Char('0')).arg(minute_, 2, 10, QLatin1Char('0'));
}

Json ClockTime::toJson() const {
    return json::fromQString(toString());
}

size_t qHash(ClockTime value, size_t seed) noexcept {
    // Uses the same two fields as operator==, so equal times hash alike.
    return qHashMulti(seed, value.hour(), value.minute());
}

}  // namespace zivo
