#pragma once

#include <QPointF>

#include <array>
#include <optional>

namespace zivo::buddy_stage {

// One puff of the dust he raises on landing.
struct DustPuff {
    QPointF centre;
    double radius = 0;
    double fillOpacity = 0;
    double strokeOpacity = 0;
};

// The landing dust at `progress` (0 to 1 over its half second) around his
// feet, `unit` points per design unit: three puffs on each side, the left
// side first, drifting outwards and upwards, growing and fading. Nothing at
// or outside the ends.
std::optional<std::array<DustPuff, 6>> landingDustPuffs(QPointF feet, double unit, double progress);

}  // namespace zivo::buddy_stage
