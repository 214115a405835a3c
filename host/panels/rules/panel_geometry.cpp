/*
 * Does the arithmetic for placing the strip and the popup card and for deciding when each lets the
 * mouse through. Frames are computed in global coordinates; toLocal moves the pointer into a
 * panel's own, where the hit rectangles are. For the strip, stripClickArea grows and cuts the hit
 * rectangle and stripIgnoresMouse tests the pointer against the result; the popup grows its
 * rectangles inside the test. No state is kept, so the results depend on the arguments alone.
 */
#include "host/panels/rules/panel_geometry.h"

#include <algorithm>

namespace zivo::host::panel_geometry {

std::optional<std::size_t> targetDisplay(const std::vector<Display>& displays) {
    if (displays.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    double bestInset = 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // Measures the bottom edge only: 1080 against a usable bottom of 1010 gives 70, while a
        // bar at the top changes nothing. The strict comparison below keeps the earlier display on
        // ties.
        const double inset = displays[i].frame.maxY() - displays[i].visible.maxY();
        if (i == 0 || inset > bestInset) {
            best = i;
            bestInset = inset;
        }
    }
    return bestInset > 1 ? best : 0;
}

std::optional<std::size_t> displayWithId(const std::vector<Display>& displays, std::uint32_t id) {
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

ScreenRect stripAboveDock(const ScreenRect& visible) {
    return {visible.x, visible.maxY() - stripHeight, visible.width, stripHeight};
}

ScreenRect stripAtHome(const ScreenRect& displayFrame, const ScreenRect& home) {
    return {displayFrame.x + home.x, displayFrame.y + home.y, home.width, home.height};
}

ScreenRect popupFrame(const ScreenRect& visible, Anchor anchor, double maxWidth, double maxHeight) {
    const double w = std::min(visible.width, maxWidth);
    const double h = std::min(visible.height, maxHeight);
    // Usable width 1920 anchored right gives 1920 - 400 - 24 = 1496. At width 410 that would be
    // -14, raised to 0; anchored left, 24 is lowered to 10.
    const double x = anchor == Anchor::Right ? std::max(visible.x, visible.maxX() - w - popupMargin)
                                             : std::min(visible.x + popupMargin, visible.maxX() - w);
    // Height 1080 gives 1080 - 24 - 420 = 636. Below a height of 444 the margin gives way, so the
    // card does not rise above the usable area.
    const double y = std::max(visible.maxY() - popupMargin - h, visible.y);
    return {x, y, w, h};
}

ScreenRect toDisplayTopLeft(const ScreenRect& global, const ScreenRect& displayFrame) {
    return toLocal(global, displayFrame);
}

ScreenPoint toLocal(const ScreenPoint& global, const ScreenRect& panelFrame) {
    return {global.x - panelFrame.x, global.y - panelFrame.y};
}

ScreenRect toLocal(const ScreenRect& global, const ScreenRect& panelFrame) {
    return {global.x - panelFrame.x, global.y - panelFrame.y, global.width, global.height};
}

ScreenRect grown(const ScreenRect& r, double by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

std::vector<ScreenRect> subtracted(const ScreenRect& r, const std::vector<ScreenRect>& holes) {
    std::vector<ScreenRect> pieces;
    if (!isEmpty(r)) {
        pieces.push_back(r);
    }
    // Each hole is cut from the pieces the earlier holes left. Pieces start as one rectangle and
    // are split into disjoint bands, so they never overlap.
    for (const ScreenRect& hole : holes) {
        std::vector<ScreenRect> left;
        for (const ScreenRect& p : pieces) {
            // The overlap of piece and hole. Piece {94,14 92x92} and hole {160,0 40x40} give x 160
            // to 186 and y 14 to 40.
            const double x0 = std::max(p.x, hole.x);
            const double x1 = std::min(p.maxX(), hole.maxX());
            const double y0 = std::max(p.y, hole.y);
            const double y1 = std::min(p.maxY(), hole.maxY());
            if (isEmpty(hole) || x0 >= x1 || y0 >= y1) {
                left.push_back(p);
                continue;
            }
            // The bands above and below the hole span the piece; those beside it only the hole's height.
            const ScreenRect bands[] = {{p.x, p.y, p.width, y0 - p.y},
                                        {p.x, y1, p.width, p.maxY() - y1},
                                        {p.x, y0, x0 - p.x, y1 - y0},
                                        {x1, y0, p.maxX() - x1, y1 - y0}};
            // A band is empty where the hole reaches the piece's edge. In the example above, only
            // {94,40 92x66} below and {94,14 66x26} on the left remain.
            for (const ScreenRect& band : bands) {
                if (!isEmpty(band)) {
                    left.push_back(band);
                }
            }
        }
        pieces = std::move(left);
    }
    return pieces;
}

bool isEmpty(const ScreenRect& r) {
    // Written as negations so that a NaN size counts as empty too.
    return !(r.width > 0) || !(r.height > 0);
}

bool containsPoint(const ScreenRect& r, const ScreenPoint& p) {
    return !isEmpty(r) && p.x >= r.x && p.x < r.maxX() && p.y >= r.y && p.y < r.maxY();
}

bool onHitRect(const std::optional<ScreenRect>& hitRect, const ScreenPoint& local, double growth) {
    return hitRect && !isEmpty(*hitRect) && containsPoint(grown(*hitRect, growth), local);
}

std::vector<ScreenRect> stripClickArea(const std::optional<ScreenRect>& hitRect,
                                       const std::vector<ScreenRect>& keptClear) {
    // Must come before growing: a rectangle of zero width grown by 6 would be 12 wide and take the
    // mouse.
    if (!hitRect || isEmpty(*hitRect)) {
        return {};
    }
    return subtracted(grown(*hitRect, stripHitGrowth), keptClear);
}

bool stripIgnoresMouse(bool hidden, bool dragging, bool pressHeld, const std::vector<ScreenRect>& clickArea,
                       const ScreenPoint& local) {
    // `hidden` wins over a drag or a held press; on a shown strip those two take the mouse
    // wherever the pointer is.
    if (hidden || dragging || pressHeld) {
        return hidden;
    }
    // An empty click area makes this true, so the mouse passes through.
    return std::none_of(clickArea.begin(), clickArea.end(),
                        [&](const ScreenRect& r) { return containsPoint(r, local); });
}

bool popupIgnoresMouse(bool onScreen, const std::vector<ScreenRect>& hitRects, const ScreenPoint& local) {
    if (!onScreen || hitRects.empty()) {
        return true;
    }
    return std::none_of(hitRects.begin(), hitRects.end(),
                        [&](const ScreenRect& r) { return containsPoint(grown(r, popupHitGrowth), local); });
}

Notch notch(const Display& display) {
    const ScreenRect& f = display.frame;
    // In the display's own coordinates: a 1280 wide frame whose usable area starts 25 lower gives
    // {640,0 0x25}. The maximum keeps the height from going negative.
    return {{f.width * 0.5, 0, 0, std::max(0.0, display.visible.y - f.y)}, false};
}

QString rectText(const std::optional<ScreenRect>& r) {
    if (!r) {
        return QStringLiteral("none");
    }
    return QString::asprintf("(%.0f,%.0f %.0fx%.0f)", r->x, r->y, r->width, r->height);
}

}  // namespace zivo::host::panel_geometry
