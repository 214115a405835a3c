#pragma once

#include <QRectF>

#include <cmath>
#include <optional>
#include <vector>

namespace zivo::host {

// A rectangle in points, in global screen coordinates with the origin at the
// top-left and y growing downwards (the desktop's own convention here).
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A rectangle as the channels carry it.
inline ScreenRect screenRect(const QRectF& rect) {
    return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

inline std::optional<ScreenRect> screenRect(const std::optional<QRectF>& rect) {
    return rect ? std::optional(screenRect(*rect)) : std::nullopt;
}

inline std::vector<ScreenRect> screenRects(const std::vector<QRectF>& rects) {
    std::vector<ScreenRect> out;
    out.reserve(rects.size());
    for (const QRectF& rect : rects) {
        out.push_back(screenRect(rect));
    }
    return out;
}

}  // namespace zivo::host
