/*
 * Works out the feet, the strip window and the roaming range for a saved home, and the home for a
 * drop point. It keeps no state. Fractions refer to the display's full size, while the feet are
 * held inside its visible area, so a home may be placed a little away from where it was saved.
 */
#include "app/home_spot/home_spot_geometry.h"

#include <algorithm>
#include <cmath>

namespace zivo::home_spot {

std::optional<desktop::BuddyDisplay> HomeSpotGeometry::displayFor(std::int64_t displayId,
                                                                  const std::vector<desktop::BuddyDisplay>& displays) {
    if (displays.empty()) return std::nullopt;
    for (const desktop::BuddyDisplay& display : displays) {
        if (display.id == displayId) return display;
    }
    for (const desktop::BuddyDisplay& display : displays) {
        if (display.main) return display;
    }
    return displays.front();
}

std::optional<HomeSpotLayout> HomeSpotGeometry::layout(const HomeSpot& home,
                                                       const std::vector<desktop::BuddyDisplay>& displays) {
    const auto display = displayFor(home.displayId, displays);
    if (!display) return std::nullopt;
    const double roam = kRoamCm * display->pointsPerCm();
    const QRectF& visible = display->visible;
    const double displayWidth = display->size.width();

    // Capped at half the visible width so the two limits cannot cross. With a roam of 190 and a
    // visible width of 400, 228.4 becomes 200 and the feet stand in the middle.
    const double half = std::min(roam + kHalfBodyWidth, visible.width() / 2);
    const double minX = visible.left() + half;
    // std::clamp needs its lower limit not to exceed the upper one; the max ensures that here and
    // for y below.
    const double maxX = std::max(visible.right() - half, minX);
    const double x = std::clamp(home.fx * displayWidth, minX, maxX);

    // Leaves room for the whole body above the feet.
    const double minY = visible.top() + kBodyHeight;
    const double maxY = std::max(visible.bottom() - kBottomGap, minY);
    const double y = std::clamp(home.fy * display->size.height(), minY, maxY);

    const double width = 2 * (kMargin + roam);
    double left = x - width / 2;
    // Only sideways: the window stays inside the display's full width.
    if (left < 0) {
        left = 0;
    } else if (left + width > displayWidth) {
        left = displayWidth - width;
    }
    // The feet stand kFeetDrop above the window's lower edge: feet at 400 give a top of 400 + 4.8
    // - 160 = 244.8.
    const QRectF window(left, y + kFeetDrop - kWindowHeight, width, kWindowHeight);
    const double homeX = x - left;
    // After a sideways shift the feet are off the window's middle, so the range follows them and
    // stops half a body from each edge. With a roam of 190 and x at 228.4, left becomes 0 and the
    // range is 38.4..418.4.
    const HomeSpotLayout::Roam range{std::max(kHalfBodyWidth, homeX - roam),
                                     std::min(width - kHalfBodyWidth, homeX + roam)};
    return HomeSpotLayout{*display, QPointF(x, y), window, range, homeX};
}

namespace {

// On a display without a size 0 / 0 is NaN, which would be saved as a home
// that never reads back; it counts as 0.
double fraction(double position, double size) {
    // A NaN passes through the clamp, hence the check below; any other position over a zero size
    // is infinite and becomes 0 or 1.
    const double f = std::clamp(position / size, 0.0, 1.0);
    return std::isnan(f) ? 0.0 : f;
}

}  // namespace

HomeSpot HomeSpotGeometry::homeAt(QPointF point, const desktop::BuddyDisplay& display) {
    return HomeSpot{display.id, fraction(point.x(), display.size.width()), fraction(point.y(), display.size.height())};
}

}  // namespace zivo::home_spot
