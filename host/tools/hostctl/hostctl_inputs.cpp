/*
 * Reads option texts strictly, giving none instead of a partial or default value, so that each
 * command can word its own refusal.
 */
#include "host/tools/hostctl/hostctl_inputs.h"

#include <cmath>

namespace zivo::hostctl {

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Json> jsonOf(const QString& text) {
    // The false turns exceptions off, so bad text comes back as a discarded value.
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace zivo::hostctl
