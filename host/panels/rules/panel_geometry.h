#pragma once

#include "host/panels/rules/screen_rect.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::host::panel_geometry {

// One attached display, in global top-left coordinates. `visible` is the
// part that panels and docks leave free.
struct Display {
    std::uint32_t id = 0;
    ScreenRect frame;
    ScreenRect visible;
    std::optional<double> mmWidth;  // physical width, when the system knows it
    bool operator==(const Display&) const = default;
};

enum class Anchor { Left, Right };

// Where the user put the strip: a rectangle in that display's top-left coordinates.
struct Home {
    std::uint32_t displayId = 0;
    ScreenRect frame;
    bool operator==(const Home&) const = default;
};

inline constexpr double stripHeight = 160;
inline constexpr double popupWidth = 400;
inline constexpr double popupHeight = 420;
inline constexpr double popupMargin = 24;
inline constexpr double stripHitGrowth = 6;
inline constexpr double stripDiagnosticGrowth = 60;
inline constexpr double popupHitGrowth = 4;

// The display with the deepest bottom dock (more than 1 point; the earlier on
// ties), else the first one. Nothing only when there is no display.
std::optional<std::size_t> targetDisplay(const std::vector<Display>& displays);

// The first display with that identifier.
std::optional<std::size_t> displayWithId(const std::vector<Display>& displays, std::uint32_t id);

// The strip over the full usable width, standing on the bottom of the usable area.
ScreenRect stripAboveDock(const ScreenRect& visible);
// A home is in its display's top-left coordinates and keeps its own size.
ScreenRect stripAtHome(const ScreenRect& displayFrame, const ScreenRect& home);

// A card of at most maxWidth x maxHeight, `popupMargin` from the anchored side
// and from the bottom of the usable area, pushed back inside a small display.
ScreenRect popupFrame(const ScreenRect& visible, Anchor anchor, double maxWidth = popupWidth,
                      double maxHeight = popupHeight);

ScreenRect toDisplayTopLeft(const ScreenRect& global, const ScreenRect& displayFrame);
ScreenPoint toLocal(const ScreenPoint& global, const ScreenRect& panelFrame);
ScreenRect toLocal(const ScreenRect& global, const ScreenRect& panelFrame);

ScreenRect grown(const ScreenRect& r, double by);
// What is left of `r` once every hole is cut out of it, as rectangles that
// do not overlap; none when the holes cover it.
std::vector<ScreenRect> subtracted(const ScreenRect& r, const std::vector<ScreenRect>& holes);
bool isEmpty(const ScreenRect& r);
// Left and top edges belong to the rectangle, right and bottom ones do not.
bool containsPoint(const ScreenRect& r, const ScreenPoint& p);

// Where the strip takes the mouse while it lets the rest through: over the
// buddy (the hit rectangle grown by `stripHitGrowth`) less what is kept clear
// for other windows' own buttons, both in the strip's coordinates.
std::vector<ScreenRect> stripClickArea(const std::optional<ScreenRect>& hitRect,
                                       const std::vector<ScreenRect>& keptClear);
// Whether the strip lets the mouse through: everywhere outside its click
// area. A carry or a press that began on the strip keeps every event on a
// shown strip.
bool stripIgnoresMouse(bool hidden, bool dragging, bool pressHeld, const std::vector<ScreenRect>& clickArea,
                       const ScreenPoint& local);
// Whether the pointer is over the buddy (the hit rectangle grown by `growth`).
bool onHitRect(const std::optional<ScreenRect>& hitRect, const ScreenPoint& local, double growth = stripHitGrowth);
bool popupIgnoresMouse(bool onScreen, const std::vector<ScreenRect>& hitRects, const ScreenPoint& local);

// The camera housing (never present here) or the band above the usable area,
// zero wide at the middle of the top edge.
struct Notch {
    ScreenRect rect;
    bool notched = false;
};
Notch notch(const Display& display);

// "(x,y wxh)" with whole numbers, or "none".
QString rectText(const std::optional<ScreenRect>& r);

}  // namespace zivo::host::panel_geometry
