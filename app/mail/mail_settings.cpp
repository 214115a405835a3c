/*
 * Turns the loosely typed settings map into plain values, so a missing or mistyped entry becomes a
 * default instead of an error. MailSettings::from passes the interval and the briefing time to
 * their own parsers and compares the switches directly.
 */
#include "app/mail/mail_settings.h"

#include <QStringList>

#include <algorithm>

namespace zivo::mail {

namespace {

// A whole number written in decimal, else nothing.
std::optional<int> wholeNumber(const QString& text) {
    // toInt clears ok for blank text, a fraction or an overflow, so the caller's default applies.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

MailSettings MailSettings::from(const Json& settings) {
    MailSettings out;
    out.pollMinutes = pollMinutesOf(json::member(settings, "poll_minutes"));
    out.notify = json::member(settings, "notify") != Json(false);
    out.briefing = json::memberIsTrue(settings, "briefing");
    out.briefingTime = briefingClockOf(json::member(settings, "briefing_time"));
    out.desktopMailEnabled = json::memberIsTrue(settings, "apple_enabled");
    out.desktopMailLaunch = json::memberIsTrue(settings, "apple_launch");
    return out;
}

int pollMinutesOf(const Json& value) {
    const auto minutes = json::truncatedInt(value);
    // 4.9 gives 4, 0 gives 2 and 9 gives 5.
    return minutes ? std::clamp(*minutes, 2, 5) : 3;
}

BriefingClock briefingClockOf(const Json& value) {
    const QString text = value.is_string() ? json::toQString(value) : QStringLiteral("08:30");
    const QStringList parts = text.split(u':');
    BriefingClock clock;
    // split returns at least one part, so first() and last() are valid without a colon; each half
    // falls back alone, so "7:x" gives 7:30.
    clock.hour = wholeNumber(parts.first()).value_or(8);
    clock.minute = wholeNumber(parts.last()).value_or(30);
    return clock;
}

QString clockText(BriefingClock clock) {
    return QStringLiteral("%1:%2").arg(clock.hour, 2, 10, QLatin1Char('0')).arg(clock.minute, 2, 10, QLatin1Char('0'));
}

}  // namespace zivo::mail
