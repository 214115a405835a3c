/*
 * Formats doubles as text in two independent ways, one exact and one rounded to a whole.
 */
#include "channels/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zivo::channels {

QString realText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    // Without a precision, std::to_chars writes the shortest exact form, far below 64 characters.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string_view text(buffer, std::size_t(end - buffer));
    QString out = QString::fromLatin1(text.data(), qsizetype(text.size()));
    // 7.0 arrives as "7" and becomes "7.0"; "1e+30" already reads as a real.
    if (text.find_first_of(".e") == std::string_view::npos) out += QStringLiteral(".0");
    return out;
}

QString wholeText(double value) {
    const double rounded = std::round(value);
    // Adding zero turns -0 into 0.
    return QString::number(rounded + 0.0, 'f', 0);
}

}  // namespace zivo::channels
