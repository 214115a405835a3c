#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// Where the floating voice HUD stands, in the desktop's top-left coordinates.
namespace zivo::host::voice::hud_geometry {

inline constexpr double panelWidth = 300;
inline constexpr double panelHeight = 74;

// One display: its whole frame, the part panels and docks leave free, and
// the band a camera housing takes off its top (none on Linux desktops).
struct Screen {
    QRectF frame;
    QRectF visible;
    double topInset = 0;
};

// The first screen under the pointer, else the first (main) one; none
// without screens. Left and top edges belong to a screen, right and bottom
// ones do not.
std::optional<std::size_t> pointerScreen(const QPointF& pointer, const std::vector<Screen>& screens);

// The panel at the top right of that screen's free area: 16 points in from
// the right, 8 below the top, at most 300 wide and 16 points clear of either
// side; none without screens.
std::optional<QRectF> panelFrame(const QPointF& pointer, const std::vector<Screen>& screens);

}  // namespace zivo::host::voice::hud_geometry
