/*
 * Finds the key that types a keysym, or picks a keycode to lend to one the map lacks. Both
 * functions only read what they are given: the caller does the remapping and keeps the record of
 * lent keycodes up to date.
 */
#include "host/services/desktop_control/rules/key_places.h"

namespace zivo::host::desktop_control {
namespace {

// The zero check avoids a division by zero for an empty map.
std::size_t keycodeCount(const KeyboardMap& map) {
    return map.perKeycode == 0 ? 0 : map.keysyms.size() / map.perKeycode;
}

// There is no bounds check: `index` must be below keycodeCount and `column` below perKeycode.
std::uint32_t symAt(const KeyboardMap& map, std::size_t index, std::size_t column) {
    return map.keysyms[index * map.perKeycode + column];
}

}  // namespace

std::optional<KeyPlace> placeOf(const KeyboardMap& map, std::uint32_t keysym) {
    // Zero marks an empty place in the map, so searching for it would find an unused key.
    if (keysym == 0) return std::nullopt;
    const std::size_t levels = std::min<std::size_t>(map.perKeycode, 2);
    // Columns form the outer loop so that an unshifted key wins over a shifted one with a lower
    // keycode.
    for (std::size_t column = 0; column < levels; ++column) {
        for (std::size_t i = 0; i < keycodeCount(map); ++i) {
            if (symAt(map, i, column) == keysym) return KeyPlace{static_cast<std::uint8_t>(map.first + i), column == 1};
        }
    }
    return std::nullopt;
}

SpareChoice chooseSpare(const KeyboardMap& map, const std::map<std::uint8_t, LentKey>& lent, std::uint32_t keysym,
                        double now, double hold) {
    for (const auto& [keycode, key] : lent) {
        if (key.keysym == keysym) return {keycode, false, 0};
    }
    for (std::size_t i = 0; i < keycodeCount(map); ++i) {
        bool empty = true;
        for (std::size_t k = 0; k < map.perKeycode; ++k) empty = empty && symAt(map, i, k) == 0;
        const auto keycode = static_cast<std::uint8_t>(map.first + i);
        // A map read before a loan can still show the lent keycode as empty, so the loans are
        // checked too.
        if (empty && lent.count(keycode) == 0) return {keycode, true, 0};
    }
    const std::pair<const std::uint8_t, LentKey>* oldest = nullptr;
    for (const auto& entry : lent) {
        if (oldest == nullptr || entry.second.lastUsedAt < oldest->second.lastUsedAt) oldest = &entry;
    }
    if (oldest == nullptr) return {};
    const double free = oldest->second.lastUsedAt + hold;
    if (now >= free) return {oldest->first, true, 0};
    // Last used at 10.0 with a hold of 0.5, at 10.2 the wait is 0.3 seconds.
    return {0, false, free - now};
}

}  // namespace zivo::host::desktop_control
