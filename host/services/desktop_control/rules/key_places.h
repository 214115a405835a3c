#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// The keyboard map as the X server gives it: for each keycode from `first`
// on, `perKeycode` keysyms (no symbol is 0). Its first two columns are the
// key alone and with Shift.
struct KeyboardMap {
    std::uint8_t first = 0;
    std::uint8_t perKeycode = 0;
    std::vector<std::uint32_t> keysyms;
};

// Where a keysym is on the keyboard: its keycode, and whether Shift gives it.
struct KeyPlace {
    std::uint8_t keycode = 0;
    bool shift = false;
    bool operator==(const KeyPlace&) const = default;
};

// The key that types `keysym` as the map stands: one that gives it alone
// before one that needs Shift, the lowest keycode first; none when no key
// has it at either level.
std::optional<KeyPlace> placeOf(const KeyboardMap& map, std::uint32_t keysym);

// A keycode lent a character the map lacks, and when its last key event went.
struct LentKey {
    std::uint32_t keysym = 0;
    double lastUsedAt = 0;
};

// Which keycode a character the map lacks is typed on. `keycode` 0: none can
// be had now; after `waitSeconds` one can (0: none ever, the map has no
// keycode to spare).
struct SpareChoice {
    std::uint8_t keycode = 0;
    // The keycode must be given the keysym first.
    bool remap = false;
    double waitSeconds = 0;
    bool operator==(const SpareChoice&) const = default;
};

// A keycode lent the same keysym before is used again as it is. Otherwise a
// keycode the map leaves empty, else the lent one used longest ago, once
// `hold` seconds have passed since its last event: an app may still be
// reading a key typed a moment ago, and reads it with the map as it is then.
SpareChoice chooseSpare(const KeyboardMap& map, const std::map<std::uint8_t, LentKey>& lent, std::uint32_t keysym,
                        double now, double hold);

}  // namespace zivo::host::desktop_control
