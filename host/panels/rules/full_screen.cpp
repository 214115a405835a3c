/*
 * Looks through a list of windows for one of the frontmost process that fills a given display,
 * comparing layer, origin and size. The first match settles it, and missing input leads to false.
 */
#include "host/panels/rules/full_screen.h"

#include <cmath>

namespace zivo::host::full_screen {

namespace {
// Strictly less than one point: 1919.5 is near 1920, 1919 is not.
bool near(double a, double b) {
    return std::abs(a - b) < 1;
}
}  // namespace

bool otherAppIsFullScreen(std::optional<std::int64_t> frontmostPid, std::int64_t ownPid,
                          const std::optional<std::vector<WindowEntry>>& windows, const ScreenRect& displayFrame) {
    if (!frontmostPid || *frontmostPid == ownPid || !windows) {
        return false;
    }
    for (const WindowEntry& w : *windows) {
        if (!w.ownerPid || !w.layer || !w.bounds || *w.ownerPid != *frontmostPid || *w.layer != 0) {
            continue;
        }
        // The origin counts too: two displays of one size must not be confused.
        if (near(w.bounds->width, displayFrame.width) && near(w.bounds->height, displayFrame.height) &&
            near(w.bounds->x, displayFrame.x) && near(w.bounds->y, displayFrame.y)) {
            return true;
        }
    }
    return false;
}

}  // namespace zivo::host::full_screen
