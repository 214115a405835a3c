#include "host/services/desktop_control/rules/clamp.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace zivo::host::desktop_control {
namespace {

// The C locale, whatever the process's own says about decimal separators.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::optional<long long> clamp(const std::optional<QString>& text, double low, double high) {
    if (!text || text->isEmpty() || text->front().isSpace()) return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    // A NUL inside the text would end the number early.
    if (bytes.contains('\0')) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value)) return std::nullopt;
    const double limited = value < low ? low : (value > high ? high : value);
    return static_cast<long long>(std::round(limited));
}

}  // namespace zivo::host::desktop_control
