/*
 * Checks a brightness request and expands it into the key events that carry it out, or returns the
 * sentence that refuses it; a wrong direction is reported ahead of missing permission.
 */
#include "host/services/desktop_control/rules/brightness_plan.h"

#include "host/services/desktop_control/rules/clamp.h"

namespace zivo::host::desktop_control {

std::variant<BrightnessPlan, QString> brightnessPlan(const std::optional<QString>& direction,
                                                     const std::optional<QString>& steps, bool trusted) {
    if (!direction || (*direction != QLatin1String("up") && *direction != QLatin1String("down"))) {
        return QStringLiteral("Say brightness up or brightness down.");
    }
    if (!trusted)
        return QStringLiteral("Enable Keyboard control under Devices, Computer controls, to change brightness.");
    BrightnessPlan plan;
    plan.up = *direction == QLatin1String("up");
    plan.steps = clamp(steps, 1, 8).value_or(2);
    const int keyType = plan.up ? 2 : 3;
    // Even positions press and odd ones release: two steps up give four events, the first with
    // `data1` 2 × 65536 + 2560 = 133632.
    for (long long i = 0; i < 2 * plan.steps; ++i) {
        plan.events.push_back({keyType, i % 2 == 0 ? 0xa00u : 0xb00u});
    }
    return plan;
}

}  // namespace zivo::host::desktop_control
