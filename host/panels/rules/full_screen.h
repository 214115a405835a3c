#pragma once

#include "host/panels/rules/screen_rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::host::full_screen {

// One on-screen window as the window system lists it; a value it could not
// read is absent.
struct WindowEntry {
    std::optional<std::int64_t> ownerPid;
    std::optional<std::int64_t> layer;  // 0: an ordinary application window
    std::optional<ScreenRect> bounds;   // global top-left coordinates
};

// Whether the frontmost application, when it is another process, has an
// ordinary window covering exactly that display (origin and size within one
// point). An unreadable window list counts as no full-screen app.
bool otherAppIsFullScreen(std::optional<std::int64_t> frontmostPid, std::int64_t ownPid,
                          const std::optional<std::vector<WindowEntry>>& windows, const ScreenRect& displayFrame);

}  // namespace zivo::host::full_screen
