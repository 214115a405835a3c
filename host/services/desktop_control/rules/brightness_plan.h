#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace zivo::host::desktop_control {

// One brightness key event: a press or a release of the up (2) or down (3)
// key, with the flags 0xa00 (press) or 0xb00 (release).
struct BrightnessKeyEvent {
    int keyType = 0;
    std::uint32_t flags = 0;
    // keyType × 65536 + flags, as the event carries it.
    std::int64_t data1() const { return std::int64_t{keyType} * 65536 + flags; }
    bool operator==(const BrightnessKeyEvent&) const = default;
};

struct BrightnessPlan {
    bool up = true;
    long long steps = 2;
    // 2 × steps events, press and release in turn.
    std::vector<BrightnessKeyEvent> events;
};

// The brightness request's keys: `direction` exactly "up" or "down", `steps`
// limited to 1...8 (2 when absent or not a number). Refused with the user's
// sentence when the direction is wrong or keyboard control is not allowed.
std::variant<BrightnessPlan, QString> brightnessPlan(const std::optional<QString>& direction,
                                                     const std::optional<QString>& steps, bool trusted);

}  // namespace zivo::host::desktop_control
