/*
 * Moves the visible area's top into window coordinates by subtracting the window's top.
 */
#include "app/strip/presence_top.h"

#include <algorithm>

namespace zivo::strip {

double presenceTop(const std::optional<home_spot::HomeSpotLayout>& layout) {
    if (!layout) return 0;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined with
    // crossed bounds.
    return std::clamp(layout->display.visible.top() - layout->window.top(), 0.0,
                      std::max(0.0, layout->window.height()));
}

}  // namespace zivo::strip
