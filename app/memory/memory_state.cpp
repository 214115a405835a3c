/*
 * Turns the backend's state answer into a MemoryState and derives texts and days from it.
 * MemoryState::read fills the struct once; the pause is then weighed against the time the caller
 * passes in, so the same state can read as paused now and as capturing later without a new answer.
 * No function here reads the clock, and those that need the present moment or today take it as an
 * argument. Day arithmetic works on calendar days, while pauses and reports are epoch seconds.
 */
#include "app/memory/memory_state.h"

#include "app/memory/memory_item.h"
#include "app/memory/memory_wording.h"

#include <algorithm>
#include <cmath>

namespace zivo::memory {

namespace {

using std::chrono::days;
using std::chrono::local_days;

qint64 wholeAt(const Json& map, const char* name, qint64 fallback) {
    return json::truncatedInteger(json::member(map, name)).value_or(fallback);
}

// An unusable number reads as missing, so for paused_until it means no pause. A time given in
// milliseconds, such as 1.7e12, is over the limit and is dropped too.
std::optional<double> secondsAt(const Json& map, const char* name) {
    const Json& value = json::member(map, name);
    if (!value.is_number()) return std::nullopt;
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11) return std::nullopt;
    return seconds;
}

QString countText(const Json& answer, const char* name) {
    return QString::number(wholeAt(answer, name, 0));
}

}  // namespace

MemoryState MemoryState::read(const Json& state) {
    MemoryState out;
    const Json& settings = json::member(state, "settings");
    out.enabled = json::memberIsTrue(settings, "enabled");
    out.asked = json::memberIsTrue(settings, "asked");
    out.pausedUntil = secondsAt(settings, "paused_until");
    // Only an explicit false turns this off; a missing member or one of another type leaves it on,
    // unlike the switches above, which need an explicit true.
    out.useAi = json::member(settings, "use_ai") != Json(false);
    // The fallbacks for whole numbers repeat the defaults in the struct, so the two must be
    // changed together.
    out.retentionDays = wholeAt(settings, "retention_days", 7);
    out.aiCap = wholeAt(settings, "ai_daily_cap", 60);
    out.eveningSummary = json::memberIsTrue(settings, "evening_summary");
    if (const Json& time = json::member(settings, "evening_time"); time.is_string())
        out.eveningTime = json::toQString(time);
    out.segmentsToday = wholeAt(state, "segments_today", 0);
    out.unreported = wholeAt(state, "unreported", 0);
    out.lastReport = secondsAt(state, "last_report");
    out.aiToday = wholeAt(json::member(state, "ai"), "today", 0);
    if (const Json& line = json::member(state, "privacy_line"); line.is_string())
        out.privacyLine = json::toQString(line);
    return out;
}

// A pause left over from before Memory was turned off shows as "off", because paused() needs
// Memory enabled.
QString MemoryState::indicator(double now) const {
    if (capturing(now)) return QStringLiteral("on");
    return paused(now) ? QStringLiteral("paused") : QStringLiteral("off");
}

QString memoryStatusLine(const MemoryState& state, LocalDateTime now, const LocalZone& zone) {
    if (!state.enabled) return QStringLiteral("Memory off · nothing is saved");
    QStringList parts;
    // paused() is true only when pausedUntil holds a value, which is what allows reading it
    // without a check here.
    if (state.paused(epochOf(now, zone)))
        parts.append(QStringLiteral("Memory paused until ") + untilLabel(localOfEpoch(*state.pausedUntil, zone), now));
    else
        parts.append(QStringLiteral("Memory on"));
    parts.append(QString::number(state.segmentsToday) + QStringLiteral(" heard today"));
    if (state.lastReport) parts.append(QStringLiteral("Report ") + memoryClock(localOfEpoch(*state.lastReport, zone)));
    return parts.join(QStringLiteral(" · "));
}

// Compares dates, not hours: at 23:50 a pause until 00:50 reads "tomorrow 00:50". From 1 April,
// 09:05 on 3 April reads "3/4 09:05".
QString untilLabel(LocalDateTime until, LocalDateTime now) {
    const local_days day = dayOf(until), today = dayOf(now);
    if (day == today) return memoryClock(until);
    if (day == today + days(1)) return QStringLiteral("tomorrow ") + memoryClock(until);
    return QStringLiteral("%1/%2 ").arg(until.day()).arg(until.month()) + memoryClock(until);
}

QString reportLine(const Json& answer) {
    const QString reason = json::memberText(answer, "reason");
    if (reason == u"nothing_new") return QStringLiteral("Nothing new to look at.");
    if (reason == u"ai_off") return QStringLiteral("The AI report is off.");
    if (reason == u"no_key") return QStringLiteral("Add an OpenAI key to make the report.");
    if (reason == u"cap") return QStringLiteral("Today’s AI limit is reached. The text is kept.");
    if (reason == u"ai_failed") return QStringLiteral("OpenAI didn’t answer. I’ll try again later.");
    if (reason == u"off") return QStringLiteral("Memory is off.");
    // Any other reason, or none, counts as a finished report. A count that is missing reads as 0.
    return QStringLiteral("Report updated: ") + countText(answer, "added") + QStringLiteral(" new, ") +
           countText(answer, "updated") + QStringLiteral(" updated.");
}

local_days dayOf(LocalDateTime time) {
    return time.days();
}

LocalDateTime startOfDay(local_days day) {
    return LocalDateTime::fromDate(day);
}

double tomorrowMorning(LocalDateTime now, const LocalZone& zone) {
    // The day is passed on without a check for the month's end: on 31 January this asks for day 32
    // and relies on dateTime to carry it into February.
    return epochOf(zone.dateTime(now.year(), now.month(), qint64(now.day()) + 1, 6), zone);
}

std::pair<int, int> eveningClock(const QString& text) {
    // split gives at least one part even for an empty text, so first() and last() have something
    // to read. Each part falls back on its own: "x:15" gives 20 and 15.
    const QStringList parts = text.split(QLatin1Char(':'));
    bool okHour = false, okMinute = false;
    const int hour = parts.first().toInt(&okHour);
    const int minute = parts.last().toInt(&okMinute);
    return {okHour ? hour : 20, okMinute ? minute : 0};
}

QString memoryDayTitle(local_days day, local_days today) {
    if (day == today) return QStringLiteral("Today");
    if (day == today - days(1)) return QStringLiteral("Yesterday");
    const LocalDateTime date = startOfDay(day);
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Today counts as one of the kept days, hence the minus one: 7 gives today and the six days before
// it. Zero or less is raised to 1 and gives today alone.
local_days firstKeptDay(local_days today, qint64 retentionDays) {
    // A hostile setting never reaches past a few years.
    return today - days(std::clamp<qint64>(retentionDays, 1, 3660) - 1);
}

// std::clamp needs its lower bound not to exceed the upper one; firstKeptDay ensures that, as it
// never returns a day after today.
local_days pickerStart(local_days shown, local_days today, qint64 retentionDays) {
    return std::clamp(shown, firstKeptDay(today, retentionDays), today);
}

}  // namespace zivo::memory
