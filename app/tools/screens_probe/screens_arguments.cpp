/*
 * Parses the probe's argument texts into times, a clock mode and JSON. A text that does not read
 * gives an empty optional, with the reason written to `error` when the caller passed one;
 * `nowFrom` builds its reason on the one from `localArgument`.
 */
#include "app/tools/screens_probe/screens_arguments.h"

#include "app/base/clock.h"

namespace zivo::screens_probe {

std::optional<LocalDateTime> localArgument(const QString& text, QString* error) {
    const auto time = LocalDateTime::parse(text.trimmed());
    if (!time && error) *error = QStringLiteral("not a local date-time: ") + text;
    return time;
}

std::optional<LocalDateTime> nowFrom(const ProbeArgs& args, QString* error) {
    const auto text = args.option(QStringLiteral("--now"));
    if (!text) return SystemClock{}.now();
    QString why;
    const auto now = localArgument(*text, &why);
    if (!now && error) *error = QStringLiteral("--now is ") + why;
    return now;
}

reminders::ClockMode clockModeFrom(const ProbeArgs& args) {
    return args.flag(QStringLiteral("--24h")) ? reminders::ClockMode::twentyFourHour : reminders::ClockMode::twelveHour;
}

QString localText(LocalDateTime time) {
    const QString full = time.withoutFraction().toString();  // YYYY-MM-DDTHH:MM:SS.mmm
    // For 2026-03-10T10:00:00.000 the first 16 characters are 2026-03-10T10:00; taking 19 adds the
    // seconds and still stops before the fraction.
    return time.second() == 0 ? full.left(16) : full.left(19);
}

std::optional<Json> jsonArgument(const QString& text, QString* error) {
    const QByteArray utf8 = text.toUtf8();
    // The final false turns parse exceptions off, so bad text yields a discarded value. The text
    // null is valid and comes back as a JSON null, not as nothing.
    Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = QStringLiteral("not valid JSON");
        return std::nullopt;
    }
    return value;
}

}  // namespace zivo::screens_probe
