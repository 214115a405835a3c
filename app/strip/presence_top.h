#pragma once

#include "app/home_spot/home_spot_layout.h"

#include <optional>

namespace zivo::strip {

// Where bubbles may start in the strip window: the top of the display's
// visible area, in the window's points, kept inside the window; 0 along the
// bottom of the screen.
double presenceTop(const std::optional<home_spot::HomeSpotLayout>& layout);

}  // namespace zivo::strip
