/*
 * Works out where the main window goes, from plain rectangles and without any state of its own.
 * initialFrame() picks a visible frame through bestVisibleFrame(), then centredOn() sizes the
 * window for it, rounds outwards and clamps last, so the rounding cannot push it off that frame.
 * canvasFrame() shares the clamp but rounds to the nearest point and reports how far the canvas
 * moved.
 */
#include "host/services/window/rules/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace zivo::host::window_geometry {

std::vector<ScreenPoint> points(const std::vector<double>& values) {
    std::vector<ScreenPoint> result;
    result.reserve(values.size() / 2);
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        // Pairs are dropped whole, so later values keep their partners: 1, 2, nan, 4, 5, 6, 7
        // gives (1, 2) and (5, 6).
        if (std::isfinite(values[i]) && std::isfinite(values[i + 1])) {
            result.push_back({values[i], values[i + 1]});
        }
    }
    return result;
}

ScreenRect clamp(const ScreenRect& r, const ScreenRect& v) {
    const double w = std::min(r.width, v.width);
    const double h = std::min(r.height, v.height);
    // With the size limited first, both edges can be met. For x 2600, width 1100 and a frame from
    // 1920 to 3200, x becomes 2100.
    const double x = std::min(std::max(r.x, v.x), v.maxX() - w);
    const double y = std::min(std::max(r.y, v.y), v.maxY() - h);
    return {x, y, w, h};
}

std::optional<ScreenRect> bestVisibleFrame(const ScreenRect& r, const std::vector<ScreenRect>& frames) {
    std::optional<ScreenRect> best;
    double bestArea = 0;
    for (const auto& f : frames) {
        const double w = std::min(r.maxX(), f.maxX()) - std::max(r.x, f.x);
        const double h = std::min(r.maxY(), f.maxY()) - std::max(r.y, f.y);
        // Tested before multiplying, because two negative spans would give a positive area.
        if (w <= 0 || h <= 0) {
            continue;
        }
        const double area = w * h;
        if (area > bestArea) {
            bestArea = area;
            best = f;
        }
    }
    return best;
}

CanvasFrame canvasFrame(const ScreenRect& current, double width, double height, const ScreenRect& visible) {
    const double w = std::round(std::max(1.0, std::min(width, visible.width)));
    const double h = std::round(std::max(1.0, std::min(height, visible.height)));
    // The exact position before rounding. Width 601 around centre 960 gives 659.5; the frame lands
    // on 660, so dx is 0.5.
    const double x0 = current.centreX() - w / 2;
    const double y0 = current.centreY() - h / 2;
    const ScreenRect clamped = clamp({std::round(x0), std::round(y0), w, h}, visible);
    const ScreenRect frame{std::round(clamped.x), std::round(clamped.y), clamped.width, clamped.height};
    return {frame, frame.x - x0, frame.y - y0};
}

WindowSize sizeRule(const ScreenRect& visible) {
    // A width of 1024 gives 976; zero or less gives 1100.
    double w = (visible.width > 0 && visible.width - 48 < 1100) ? visible.width - 48 : 1100;
    double h = (visible.height > 0 && visible.height - 48 < 760) ? visible.height - 48 : 760;
    return {std::max(w, 560.0), std::max(h, 420.0)};
}

ScreenRect integral(const ScreenRect& r) {
    const double x = std::floor(r.x);
    const double y = std::floor(r.y);
    return {x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y};
}

namespace {
ScreenRect centredOn(double cx, double cy, const ScreenRect& visible) {
    const WindowSize size = sizeRule(visible);
    return clamp(integral({cx - size.width / 2, cy - size.height / 2, size.width, size.height}), visible);
}
}  // namespace

ScreenRect initialFrame(const std::optional<ScreenPoint>& savedCentre, const std::vector<ScreenRect>& visibleFrames,
                        const std::optional<ScreenRect>& mainVisibleFrame) {
    if (savedCentre && std::isfinite(savedCentre->x) && std::isfinite(savedCentre->y)) {
        const double cx = savedCentre->x;
        const double cy = savedCentre->y;
        // The probe is the smallest window size around the centre, so a centre slightly off a
        // screen can still find it.
        if (auto v = bestVisibleFrame({cx - 280, cy - 210, 560, 420}, visibleFrames)) {
            return centredOn(cx, cy, *v);
        }
    }
    const ScreenRect v = mainVisibleFrame.value_or(fallbackVisibleFrame);
    return centredOn(v.centreX(), v.centreY(), v);
}

}  // namespace zivo::host::window_geometry
