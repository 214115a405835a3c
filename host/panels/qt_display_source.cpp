/*
 * Turns Qt's screens into the panels' display records and merges Qt's separate screen signals into
 * a single change signal. Nothing is cached: each query reads the screens afresh, so a listener
 * that asks again after the signal gets the current state.
 */
#include "host/panels/qt_display_source.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace zivo::host::panels {

namespace {

ScreenRect toRect(const QRect& r) {
    return {static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
            static_cast<double>(r.height())};
}

// Depends on the name alone, so moving or resizing a screen keeps its identifier.
std::uint32_t idOf(const QString& name) {
    // FNV-1a: the same name gives the same identifier in every run.
    std::uint32_t hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // The cast stops a signed char from sign-extending: byte 0xC3 would otherwise enter as
        // 0xFFFFFFC3. The multiplication wraps at 32 bits, which unsigned arithmetic defines.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

panel_geometry::Display displayOf(const QScreen& screen) {
    panel_geometry::Display d;
    d.id = idOf(screen.name());
    d.frame = toRect(screen.geometry());
    d.visible = toRect(screen.availableGeometry());
    const double mm = screen.physicalSize().width();
    // Without a usable physical width, the record keeps its default.
    if (std::isfinite(mm) && mm > 0) {
        d.mmWidth = mm;
    }
    return d;
}

}  // namespace

QtDisplaySource::QtDisplaySource() {
    // Screens already attached are not announced by screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        Q_EMIT changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &DisplaySource::changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &DisplaySource::changed);
}

void QtDisplaySource::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &DisplaySource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &DisplaySource::changed);
}

std::vector<panel_geometry::Display> QtDisplaySource::displays() const {
    std::vector<panel_geometry::Display> out;
    // The primary goes first and is skipped in the loop, so it is not listed twice. With no
    // primary, the loop lists every screen.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        out.push_back(displayOf(*primary));
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            out.push_back(displayOf(*screen));
        }
    }
    return out;
}

std::optional<panel_geometry::Display> QtDisplaySource::mainDisplay() const {
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        return displayOf(*primary);
    }
    return std::nullopt;
}

}  // namespace zivo::host::panels
