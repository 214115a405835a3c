/*
 * Turns command-line text into a finite number or a calendar date, and gives nothing rather than a
 * default when the text is refused.
 */
#include "app/tools/mascot_probe/probe_values.h"

#include <QDate>

#include <cmath>

namespace zivo::probe {

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::chrono::year_month_day> parseDate(const QString& text) {
    // Keeps out a date followed by a time.
    if (text.size() != 10) return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return std::chrono::year_month_day{std::chrono::year{date.year()}, std::chrono::month{unsigned(date.month())},
                                       std::chrono::day{unsigned(date.day())}};
}

}  // namespace zivo::probe
