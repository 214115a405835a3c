#pragma once

#include "host/panels/rules/screen_rect.h"

#include <optional>
#include <vector>

namespace zivo::host::window_geometry {

// Consecutive pairs become points; a pair with a non-finite member is
// dropped and a trailing odd value ignored.
std::vector<ScreenPoint> points(const std::vector<double>& values);

// R moved (and shrunk when it does not fit) into V.
ScreenRect clamp(const ScreenRect& r, const ScreenRect& v);

// The frame among `frames` that overlaps R with the largest positive area;
// ties keep the earlier one. Nothing when none overlaps.
std::optional<ScreenRect> bestVisibleFrame(const ScreenRect& r, const std::vector<ScreenRect>& frames);

struct CanvasFrame {
    ScreenRect frame;
    double dx = 0;  // shift from the centred position, right
    double dy = 0;  // and down
};

// The frame for a requested canvas size: limited to V and at least 1 x 1,
// whole points, centred on the current frame's centre as far as V allows.
CanvasFrame canvasFrame(const ScreenRect& current, double width, double height, const ScreenRect& visible);

// The main window's size on a visible frame: 1100 x 760 on large screens,
// 48 points smaller than the visible area on smaller ones, at least 560 x 420.
struct WindowSize {
    double width = 0;
    double height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize sizeRule(const ScreenRect& visible);

// Origin rounded down, far edges rounded up.
ScreenRect integral(const ScreenRect& r);

// Used when no screen is attached at all.
inline constexpr ScreenRect fallbackVisibleFrame{0, 0, 1440, 900};

// The frame the main window opens with: around the saved centre on the
// screen it overlaps most, else centred on the main screen.
ScreenRect initialFrame(const std::optional<ScreenPoint>& savedCentre, const std::vector<ScreenRect>& visibleFrames,
                        const std::optional<ScreenRect>& mainVisibleFrame);

}  // namespace zivo::host::window_geometry
