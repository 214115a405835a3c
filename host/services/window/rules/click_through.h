#pragma once

#include "host/panels/rules/screen_rect.h"
#include "host/services/window/rules/hit_path.h"

#include <optional>
#include <vector>

namespace zivo::host::click_through {

struct Situation {
    bool windowVisible = false;
    bool ignoresMouse = false;      // the window's current state
    bool anyButtonPressed = false;  // anywhere, not only over this window
    bool hasOutline = false;        // setShape has been called at least once
    const std::optional<hit_path::HitPath>* path = nullptr;
    double inset = 0;
    ScreenPoint pointer;  // in the window's top-left coordinates
};

// Whether the main window should let the mouse through, or nothing when it
// must stay as it is: hidden windows are not re-evaluated, and a press that
// the window took is never cut off.
std::optional<bool> wanted(const Situation& s);

}  // namespace zivo::host::click_through
