/*
 * Decides by a fixed order of checks, so visibility and a held press settle the answer before the
 * outline is looked at.
 */
#include "host/services/window/rules/click_through.h"

namespace zivo::host::click_through {

std::optional<bool> wanted(const Situation& s) {
    if (!s.windowVisible) {
        return std::nullopt;
    }
    if (!s.ignoresMouse && s.anyButtonPressed) {
        return std::nullopt;
    }
    if (!s.hasOutline) {
        return false;
    }
    // An outline was set but encloses nothing, so there is nothing to click and the mouse passes
    // through.
    if (s.path == nullptr || !s.path->has_value()) {
        return true;
    }
    return !hit_path::contains(**s.path, s.inset, s.pointer);
}

}  // namespace zivo::host::click_through
