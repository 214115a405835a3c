#pragma once

#include "host/panels/rules/screen_rect.h"

#include <optional>
#include <vector>

namespace zivo::host::hit_path {

// The app's outline as a closed polygon in the window's own top-left
// coordinates, the same as the app's canvas, so it needs no flipping.
struct HitPath {
    std::vector<ScreenPoint> polygon;
};

// Nothing for fewer than three points: such an outline encloses no area.
std::optional<HitPath> make(const std::vector<ScreenPoint>& points);

// Inside by the non-zero winding rule, or, with a tolerance above zero,
// within that distance of the outline: the band a stroke of twice that width
// with round caps and joins would cover.
bool contains(const HitPath& path, double tolerance, const ScreenPoint& point);

}  // namespace zivo::host::hit_path
