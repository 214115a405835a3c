/*
 * Places the reminder card on a display and decides, as the pointer moves or presses, whether its
 * window takes the mouse. show and hide change the frame and the visibility;
 * updateMousePassThrough turns visibility, hitRects and the pointer position into a click area and
 * an ignore flag. The desktop's pointer signals and the application's event filter both end in
 * that method. Changing hitRects does not refresh the window by itself: the old click area stays
 * until updateMousePassThrough runs again.
 */
#include "host/panels/reminder_popup_controller.h"

#include <QApplication>

namespace zivo::host::panels {

namespace geo = panel_geometry;

std::unique_ptr<ReminderPopupController> ReminderPopupController::make(engine::Engine& engine, DesktopSystem system) {
    auto panel = std::make_unique<PanelWindow>(
        system, QStringLiteral("Zivo Reminder"),
        QSize(static_cast<int>(geo::popupWidth), static_cast<int>(geo::popupHeight)), true);
    // A failed attach destroys the panel and gives the caller null, so a controller made here has
    // a real view identifier from the start.
    const auto id = panel->attachTo(engine);
    if (!id) {
        return nullptr;
    }
    return std::make_unique<ReminderPopupController>(system, *id, std::move(panel));
}

ReminderPopupController::ReminderPopupController(DesktopSystem system, engine::ViewId viewId,
                                                 std::unique_ptr<PanelWindow> panel)
    : system_(system), viewId_(viewId), panel_(std::move(panel)) {
    // Needs a running QApplication. The filter sees the events of the application's other objects
    // too, hence the checks in eventFilter.
    qApp->installEventFilter(this);
    connect(system_.pointer, &Pointer::moved, this, &ReminderPopupController::pointerEvent);
    connect(system_.pointer, &Pointer::pressed, this, &ReminderPopupController::pointerEvent);
}

void ReminderPopupController::show(std::optional<geo::Display> display, geo::Anchor anchor) {
    if (!display) {
        // Falls back in order to the display under the pointer, the main one, then the first
        // listed.
        const auto list = system_.displays->displays();
        const ScreenPoint pointer = system_.pointer->position();
        for (const auto& d : list) {
            if (geo::containsPoint(d.frame, pointer)) {
                display = d;
                break;
            }
        }
        if (!display) {
            display = system_.displays->mainDisplay();
        }
        if (!display && !list.empty()) {
            display = list.front();
        }
    }
    // With no display at all the panel keeps its former frame but is still brought to the front.
    screen_ = display;
    if (display) {
        panel_->setFrame(geo::popupFrame(display->visible, anchor));
    }
    panel_->orderFront();
    // Comes last because it reads the panel's frame and whether it is on screen.
    updateMousePassThrough();
}

void ReminderPopupController::hide() {
    panel_->orderOut();
    // After this a new show lets the mouse through until hitRects is filled again.
    hitRects.clear();
    panel_->setIgnoresMouseEvents(true);
}

void ReminderPopupController::updateMousePassThrough() {
    // Stays empty off screen. Growth is the same as in popupIgnoresMouse, so the area and the flag
    // agree: {10,10 100x40} becomes {6,6 108x48} in both.
    std::vector<ScreenRect> clickArea;
    if (panel_->onScreen()) {
        for (const ScreenRect& r : hitRects) {
            clickArea.push_back(geo::grown(r, geo::popupHitGrowth));
        }
    }
    panel_->setClickArea(clickArea);
    const ScreenPoint local = geo::toLocal(system_.pointer->position(), panel_->frame());
    panel_->setIgnoresMouseEvents(geo::popupIgnoresMouse(panel_->onScreen(), hitRects, local));
}

void ReminderPopupController::pointerEvent() {
    if (panel_->onScreen()) {
        updateMousePassThrough();
    }
}

bool ReminderPopupController::eventFilter(QObject* watched, QEvent* event) {
    // Widgets can receive the same press after their window does; looking at windows alone avoids
    // doing the work twice.
    if (!watched->isWindowType()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A click on the card gives it the keyboard; it never takes it by
            // itself, so it does not take it from what the user types into.
            if (watched == panel_->windowHandle()) {
                panel_->takeKeyboard();
            }
            updateMousePassThrough();
            break;
        case QEvent::MouseMove:
        case QEvent::Wheel:
            updateMousePassThrough();
            break;
        default:
            break;
    }
    // False passes the event on to its receiver; the filter only observes.
    return false;
}

}  // namespace zivo::host::panels
