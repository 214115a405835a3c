#pragma once

#include "app/desktop/buddy_display.h"
#include "app/home_spot/home_spot.h"
#include "app/home_spot/home_spot_layout.h"

#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::home_spot {

// The placement arithmetic of the buddy's home, in points. The body sizes are
// the buddy's design sizes at the desktop scale of 0.48 points per unit.
class HomeSpotGeometry {
public:
    static constexpr double kMargin = 73.44;        // 0.48 x 153
    static constexpr double kHalfBodyWidth = 38.4;  // 0.48 x 80
    static constexpr double kBodyHeight = 110.4;    // 0.48 x 230
    static constexpr double kFeetDrop = 4.8;        // 0.48 x 10
    static constexpr double kWindowHeight = 160;
    static constexpr double kBottomGap = 2;
    static constexpr double kRoamCm = 5;

    // The display with that id, else the first main one, else the first; none
    // for an empty list.
    static std::optional<desktop::BuddyDisplay> displayFor(std::int64_t displayId,
                                                           const std::vector<desktop::BuddyDisplay>& displays);

    // The strip window for a home; none when no display is known.
    static std::optional<HomeSpotLayout> layout(const HomeSpot& home,
                                                const std::vector<desktop::BuddyDisplay>& displays);

    // The home of a point on a display, its fractions clamped to 0..1.
    static HomeSpot homeAt(QPointF point, const desktop::BuddyDisplay& display);
};

}  // namespace zivo::home_spot
