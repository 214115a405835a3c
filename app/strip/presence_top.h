#pragma once

#include "app/buddy_home/buddy_home_layout.h"

#include <optional>

namespace zivo::strip {

// Where bubbles may start in the strip window: the top of the display's
// visible area, in the window's points, kept inside the window; 0 along the
// bottom of the screen.
double presenceTop(const std::optional<desktop::BuddyHomeLayout>& layout);

}  // namespace zivo::strip
