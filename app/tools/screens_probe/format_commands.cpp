/*
 * Prints single pieces of the app's date and time wording, so each can be checked without a whole
 * screen. The commands turn their text argument or --now into a time value, call one wording
 * function, and print the result as a small JSON object. Unreadable input ends in fail with a
 * message instead.
 */
#include "app/base/clock_time.h"
#include "app/reminders/wording/reminder_draft.h"
#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {
namespace {

using namespace zivo::reminders;

int printText(const QString& text) {
    Json out = Json::object();
    out["text"] = json::fromQString(text);
    printJson(out);
    return 0;
}

// format --now LOCAL [--24h] day|due LOCAL, format [--24h] time HH:MM,
// format date|birthday YYYY-MM-DD.
int runFormat(const ProbeArgs& args) {
    const QString usage =
        QStringLiteral("usage: screens-probe format [--now LOCAL] [--24h] day|due|time|date|birthday VALUE");
    if (args.positional.size() != 2) return fail(usage);
    const QString& what = args.positional[0];
    const QString& value = args.positional[1];
    const ClockMode mode = clockModeFrom(args);
    QString error;
    // Handled before the others because its value is a clock time, which localArgument below would
    // have to read as a date.
    if (what == QLatin1String("time")) {
        // ClockTime::parse returns its second argument for text it cannot read. No real time has
        // hour -1, so getting this value back can only mean failure, and 00:00 stays usable.
        const ClockTime invalid{-1, -1};
        const ClockTime time = ClockTime::parse(value, invalid);
        if (time == invalid) return fail(QStringLiteral("not a time HH:MM: ") + value);
        return printText(formatClock(time, mode));
    }
    // The value is read before the word in front of it is checked, so an unknown word with a bad
    // date reports the date and not the usage.
    const auto date = localArgument(value, &error);
    if (!date) return fail(error);
    if (what == QLatin1String("date")) return printText(formatDate(*date));
    if (what == QLatin1String("birthday")) return printText(formatBirthday(*date));
    // Only day and due are worded relative to now. Reading it here, after date and birthday have
    // returned, keeps a bad --now from failing those two.
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    if (what == QLatin1String("day")) return printText(formatDay(*date, *now));
    if (what == QLatin1String("due")) return printText(formatDue(*date, *now, mode));
    return fail(usage);
}

// Takes no clock mode: shortTime gets the time alone, and --24h is not registered for this
// command.
int runShortTime(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe short-time HH:MM"));
    const ClockTime invalid{-1, -1};
    const ClockTime time = ClockTime::parse(args.positional.first(), invalid);
    if (time == invalid) return fail(QStringLiteral("not a time HH:MM: ") + args.positional.first());
    return printText(shortTime(time));
}

// The result depends on --now alone, so a positional argument is refused rather than ignored.
int runDefaultDue(const ProbeArgs& args) {
    if (!args.positional.isEmpty()) return fail(QStringLiteral("usage: screens-probe default-due --now LOCAL"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    Json out = Json::object();
    out["due"] = json::fromQString(localText(defaultDue(*now)));
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool formatRegistered = registerProbeCommand("format", &runFormat, {"--now"}, {"--24h"});
[[maybe_unused]] const bool shortRegistered = registerProbeCommand("short-time", &runShortTime);
[[maybe_unused]] const bool defaultDueRegistered = registerProbeCommand("default-due", &runDefaultDue, {"--now"});

}  // namespace
}  // namespace zivo::screens_probe
