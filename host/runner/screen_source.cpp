/*
 * Reads the attached screens from Qt and hands out their available areas as ScreenRect values.
 * Each call asks Qt afresh, so a screen added or removed shows up in the next answer.
 */
#include "host/runner/screen_source.h"

#include <QGuiApplication>
#include <QScreen>

namespace zivo::host {

namespace {
ScreenRect toRect(const QRect& r) {
    return {static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
            static_cast<double>(r.height())};
}
}  // namespace

std::vector<ScreenRect> QtScreenSource::visibleFrames() const {
    std::vector<ScreenRect> frames;
    for (QScreen* screen : QGuiApplication::screens()) {
        frames.push_back(toRect(screen->availableGeometry()));
    }
    return frames;
}

// Empty when Qt reports no primary screen, so callers must handle having no screen at all.
std::optional<ScreenRect> QtScreenSource::mainVisibleFrame() const {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        return toRect(screen->availableGeometry());
    }
    return std::nullopt;
}

std::optional<ScreenRect> QtScreenSource::visibleFrameAt(const ScreenRect& rect) const {
    // The centre is cut to whole pixels before the lookup: a rectangle at 410, 160 of 1100 by 760
    // is looked up at 960, 540. A centre outside all the screens gives no frame, even if an edge
    // of the rectangle touches one.
    if (QScreen* screen =
            QGuiApplication::screenAt(QPoint(static_cast<int>(rect.centreX()), static_cast<int>(rect.centreY())))) {
        return toRect(screen->availableGeometry());
    }
    return std::nullopt;
}

}  // namespace zivo::host
