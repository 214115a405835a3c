/*
 * Picks the screen that holds the pointer and computes the HUD's rectangle on it from its free
 * area and top inset.
 */
#include "host/services/voice/rules/hud_geometry.h"

#include <algorithm>

namespace zivo::host::voice::hud_geometry {

namespace {

// QRectF::contains() would take the right and bottom edges too, and a pointer on a shared edge
// would then belong to two screens.
bool contains(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

}  // namespace

std::optional<std::size_t> pointerScreen(const QPointF& pointer, const std::vector<Screen>& screens) {
    if (screens.empty()) return std::nullopt;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (contains(screens[i].frame, pointer)) return i;
    }
    return 0;
}

std::optional<QRectF> panelFrame(const QPointF& pointer, const std::vector<Screen>& screens) {
    const std::optional<std::size_t> index = pointerScreen(pointer, screens);
    if (!index) return std::nullopt;
    const Screen& screen = screens[*index];
    // A screen too small for the margins gets an empty panel, never a negative one.
    const double width = std::max(0.0, std::min(screen.visible.width() - 32, panelWidth));
    // With the frame at 0, an inset of 32 and a free area from 25, the panel starts at 40.
    const double top = std::max(screen.frame.top() + screen.topInset, screen.visible.top()) + 8;
    return QRectF(screen.visible.right() - width - 16, top, width, panelHeight);
}

}  // namespace zivo::host::voice::hud_geometry
