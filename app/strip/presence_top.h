#pragma once

#include "app/buddy_home/buddy_home_layout.h"

#include <optional>

namespace zivo::desktop {

// Where bubbles may start in the strip window: the top of the display's
// visible area, in the window's points, kept inside the window; 0 along the
// bottom of the screen.
double presenceTop(const std::optional<BuddyHomeLayout>& layout);

}  // namespace zivo::desktop
