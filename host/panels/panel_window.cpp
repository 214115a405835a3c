/*
 * Builds a frameless, translucent tool window filled by one content widget, and switches how it
 * takes the mouse and the keyboard. The mouse state is an ignore flag and a click area; changes to
 * either are stored first and then sent by one writer, which picks the call to make. The keyboard
 * state lives in a flag of the native window, lifted on request and set again when the panel is
 * hidden.
 */
#include "host/panels/panel_window.h"

#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace zivo::host::panels {

PanelWindow::PanelWindow(const DesktopSystem& system, const QString& title, QSize size, bool tracksMouse)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      windows_(*system.windows),
      content_(new QWidget(this)),
      paintedShape_(*this, *system.windows, system.compositing, *system.timers) {
    setWindowTitle(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    resize(size);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    content_->setMouseTracking(tracksMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    windows_.setOnAllDesktops(*this);
    // Sent directly: the member already starts as true, so the panel's own setter would see no
    // change and write nothing.
    windows_.setIgnoresMouseEvents(*this, true);
}

std::optional<engine::ViewId> PanelWindow::attachTo(engine::Engine& engine) {
    return engine.addView(content_);
}

ScreenRect PanelWindow::frame() const {
    const QRect g = geometry();
    return {static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
            static_cast<double>(g.height())};
}

void PanelWindow::setFrame(const ScreenRect& frame) {
    // Each value is rounded by itself, halves away from zero: x 10.5 becomes 11, width 100.4
    // becomes 100.
    setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    // A move that keeps the size need not repaint by itself, so one is asked for.
    update();
}

void PanelWindow::orderFront() {
    show();
    raise();
}

void PanelWindow::orderOut() {
    hide();
    // A panel that shows again appears without taking the keyboard.
    if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

void PanelWindow::takeKeyboard() {
    // There is no native window until the panel is first created on screen, hence the null check.
    QWindow* handle = windowHandle();
    if (!handle || !isVisible()) {
        return;
    }
    // On the native window only: changing the widget's flags would make a
    // new one.
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    activateWindow();
}

bool PanelWindow::takesKeyboard() const {
    const QWindow* handle = windowHandle();
    return handle && !handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void PanelWindow::setFloating(bool floating) {
    if (floating == this->floating()) {
        return;
    }
    // Read before the flag changes, because Qt hides a top-level widget when its window flags are
    // set; a visible panel has to be shown again.
    const bool wasVisible = isVisible();
    // Shown with the new level it gets a new native window; the window system
    // sets its input shape and desktop hint on that one again.
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (wasVisible) {
        show();
    }
}

// Answers whether the flag changed. While a click area is set, a change is stored but the area is
// what gets written.
bool PanelWindow::setIgnoresMouseEvents(bool ignore) {
    if (ignore == ignoresMouse_) {
        return false;
    }
    ignoresMouse_ = ignore;
    writeMouseArea();
    return true;
}

void PanelWindow::setClickArea(const std::vector<ScreenRect>& area) {
    std::vector<QRect> rects;
    for (const ScreenRect& r : area) {
        // Rounds outwards so that no part of the area is lost: x 10.4 with width 20.2 ends at 30.6
        // and becomes 10 to 31. Comparing the rounded rectangles skips writes for shifts too small
        // to matter.
        rects.push_back(QRectF(r.x, r.y, r.width, r.height).toAlignedRect());
    }
    if (rects == clickArea_) {
        return;
    }
    clickArea_ = std::move(rects);
    writeMouseArea();
}

void PanelWindow::writeMouseArea() {
    // A click area wins over the ignore flag; once it is emptied, the stored flag applies again.
    if (!clickArea_.empty()) {
        windows_.setMouseArea(*this, clickArea_);
    } else {
        windows_.setIgnoresMouseEvents(*this, ignoresMouse_);
    }
}

}  // namespace zivo::host::panels
