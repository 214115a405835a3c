/*
 * Turns sub-command arguments into values: the time, a JSON document, and a reminder decoded from
 * both. The time is read before the reminder because decoding needs it, so a bad --now is reported
 * ahead of bad JSON. A failure gives an empty result, with the reason in `error`.
 */
#include "app/tools/reminder_probe/reminder_arguments.h"

#include "app/base/clock.h"

namespace zivo::reminders::probe {

std::optional<LocalDateTime> nowFrom(const ProbeArgs& args, QString* error) {
    const auto text = args.option(QStringLiteral("--now"));
    if (!text) return SystemClock{}.now();
    const auto now = LocalDateTime::parse(text->trimmed());
    if (!now && error) *error = QStringLiteral("--now is not a date-time: ") + *text;
    return now;
}

std::optional<Json> parseJsonArgument(const QString& text, QString* error) {
    const QByteArray utf8 = text.toUtf8();
    // Exceptions are off here, so a syntax error shows as a discarded value.
    Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = QStringLiteral("not valid JSON");
        return std::nullopt;
    }
    return value;
}

// `error` must point to a string: unlike in the two helpers above, it is written without a null
// check.
std::optional<ReminderArgument> readReminderArgument(const ProbeArgs& args, const QString& usage, QString* error,
                                                     const QString& reminderLabel) {
    if (args.positional.size() != 1) {
        *error = usage;
        return std::nullopt;
    }
    const auto now = nowFrom(args, error);
    if (!now) return std::nullopt;
    QString why;
    const auto value = parseJsonArgument(args.positional.first(), &why);
    if (!value) {
        *error = reminderLabel + why;
        return std::nullopt;
    }
    LocalZone zone = LocalZone::system();
    auto reminder = Reminder::fromJson(*value, *now, zone, &why);
    if (!reminder) {
        *error = reminderLabel + why;
        return std::nullopt;
    }
    return ReminderArgument{*now, std::move(zone), std::move(*reminder)};
}

}  // namespace zivo::reminders::probe
