/*
 * Places a floating strip window, shows or hides it, and keeps deciding whether it takes the mouse
 * or lets it through. A repeating timer drives relayout(), which works out the frame and
 * visibility. Pointer signals, filtered window events and changes of drag state or cleared areas
 * lead to updateMousePassThrough(), which derives the click area and the ignore flag afresh from
 * the current state. relayout() ends there too when it has changed the window, so both decisions
 * rest on the same frame.
 */
#include "host/panels/buddy_strip_controller.h"

#include "host/panels/buddy_log.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>

namespace zivo::host::panels {

namespace geo = panel_geometry;

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

bool isStripButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

}  // namespace

// The panel is attached first because the controller needs the view id this returns. If attaching
// fails, the panel is destroyed here and the caller gets null.
std::unique_ptr<BuddyStripController> BuddyStripController::make(engine::Engine& engine, DesktopSystem system) {
    auto panel = std::make_unique<PanelWindow>(system, QStringLiteral("Zivo Buddy"), QSize(800, 160), true);
    const auto id = panel->attachTo(engine);
    if (!id) {
        return nullptr;
    }
    return std::make_unique<BuddyStripController>(system, *id, std::move(panel));
}

BuddyStripController::BuddyStripController(DesktopSystem system, engine::ViewId viewId,
                                           std::unique_ptr<PanelWindow> panel)
    : system_(system), viewId_(viewId), panel_(std::move(panel)) {
    // Places the strip now, without waiting for the first timer tick.
    relayout(true);
    connect(system_.displays, &DisplaySource::changed, this, &BuddyStripController::screensChanged);
    connect(system_.apps, &AppWatcher::activeAppChanged, this, &BuddyStripController::screensChanged);
    layoutTimer_ =
        std::make_unique<platform::RepeatingTimer>(*system_.timers, layoutInterval, [this] { relayout(false); });
    // The filter sits on the application, not on the strip, so a button released over another of
    // its windows is seen as well.
    qApp->installEventFilter(this);
    connect(system_.pointer, &Pointer::moved, this, &BuddyStripController::updateMousePassThrough);
    connect(system_.pointer, &Pointer::pressed, this, &BuddyStripController::pointerPressed);
    connect(system_.pointer, &Pointer::released, this, &BuddyStripController::pointerReleased);
}

// Falls back to the main display when no target is chosen, so the result is empty only if there is
// no main display either.
std::optional<geo::Display> BuddyStripController::targetScreen(const DisplaySource& displays) {
    const auto list = displays.displays();
    if (const auto index = geo::targetDisplay(list)) {
        return list[*index];
    }
    return displays.mainDisplay();
}

bool BuddyStripController::otherAppIsFullScreen(const geo::Display& display) const {
    const auto front = system_.apps->frontmostPid();
    // With no known front application, or with this process in front, the window list is not
    // fetched.
    if (!front || *front == system_.ownPid) {
        return false;
    }
    return full_screen::otherAppIsFullScreen(front, system_.ownPid, system_.windows->onScreenWindows(), display.frame);
}

// The centre of the strip decides, so a strip lying across two displays belongs to the one that
// holds its centre, and to none if the centre is outside them all.
std::optional<geo::Display> BuddyStripController::currentScreen() const {
    const ScreenRect f = panel_->frame();
    for (const auto& d : system_.displays->displays()) {
        if (geo::containsPoint(d.frame, {f.centreX(), f.centreY()})) {
            return d;
        }
    }
    return std::nullopt;
}

// A home counts only while its display is connected. Otherwise the strip goes to the default
// place, but home_ is kept, so a later pass puts it back once the display returns.
void BuddyStripController::relayout(bool force) {
    std::optional<geo::Display> display;
    ScreenRect frame;
    if (home_) {
        const auto list = system_.displays->displays();
        if (const auto index = geo::displayWithId(list, home_->displayId)) {
            display = list[*index];
            frame = geo::stripAtHome(display->frame, home_->frame);
        }
    }
    if (!display) {
        display = targetScreen(*system_.displays);
        if (!display) {
            // With no display at all, the frame and visibility stay as they are.
            return;
        }
        frame = geo::stripAboveDock(display->visible);
    }
    // %g keeps six significant digits, so tiny differences do not count as a move: 960.0001 and
    // 960 both print as 960.
    const QString key = QString::asprintf("%g %g %g %g", frame.x, frame.y, frame.width, frame.height);
    bool changed = false;
    if (force || key != lastLayoutKey_) {
        lastLayoutKey_ = key;
        panel_->setFrame(frame);
        changed = true;
    }
    // Visibility is settled on every pass, even when the frame is unchanged, since another
    // application can enter or leave full screen at any time.
    if (isVisible && !otherAppIsFullScreen(*display)) {
        if (!panel_->onScreen()) {
            panel_->orderFront();
            changed = true;
        }
    } else if (panel_->onScreen()) {
        panel_->orderOut();
        changed = true;
    }
    // The pointer stood still while the strip moved under it.
    if (changed) {
        updateMousePassThrough();
    }
}

ScreenPoint BuddyStripController::localPointer() const {
    return geo::toLocal(system_.pointer->position(), panel_->frame());
}

void BuddyStripController::updateMousePassThrough() {
    // Clears a press whose release never came through the event filter, once the pointer reports
    // no button down. Without this the strip would go on taking the mouse everywhere.
    if (pressHeld_ && system_.pointer->buttons() == Qt::NoButton) {
        pressHeld_ = false;
    }
    const bool hidden = !isVisible || !panel_->onScreen();
    // While he is carried or a press on the strip is held it takes the mouse
    // everywhere; otherwise only over him.
    std::vector<ScreenRect> clickArea;
    if (!hidden && !isDragging_ && !pressHeld_) {
        std::vector<ScreenRect> keptClear;
        // The cleared areas are stored in screen coordinates and converted on each pass, so they
        // stay correct after the strip moves. For a strip at x = 100, an area at x = 130 becomes x
        // = 30.
        for (const ScreenRect& area : keptClear_) {
            keptClear.push_back(geo::toLocal(area, panel_->frame()));
        }
        clickArea = geo::stripClickArea(hitRect, keptClear);
    }
    panel_->setClickArea(clickArea);
    const bool ignore = geo::stripIgnoresMouse(hidden, isDragging_, pressHeld_, clickArea, localPointer());
    if (panel_->setIgnoresMouseEvents(ignore)) {
        qCDebug(zivoBuddyLog, "strip ignoresMouseEvents=%s", flag(ignore));
    }
}

void BuddyStripController::setDragging(bool dragging) {
    isDragging_ = dragging;
    qCInfo(zivoBuddyLog, "drag %s (pressHeld=%s)", dragging ? "started: the strip takes every mouse event" : "ended",
           flag(pressHeld_));
    updateMousePassThrough();
}

void BuddyStripController::setHome(std::optional<geo::Home> home) {
    // The home must be stored before relayout() reads it, and the log line comes last so that it
    // shows the new frame.
    home_ = home;
    relayout(true);
    const QString where = home ? QStringLiteral("at his home on display %1 (local %2)")
                                     .arg(home->displayId)
                                     .arg(geo::rectText(home->frame))
                               : QStringLiteral("along the bottom of the screen");
    qCInfo(zivoBuddyLog, "strip window %s: frame=%s", qUtf8Printable(where),
           qUtf8Printable(geo::rectText(panel_->frame())));
}

void BuddyStripController::keepClear(std::vector<ScreenRect> areas) {
    // An equal list, order included, needs no new click area.
    if (areas == keptClear_) {
        return;
    }
    keptClear_ = std::move(areas);
    updateMousePassThrough();
}

void BuddyStripController::logMouseDown(bool passedThrough) {
    const ScreenPoint p = localPointer();
    // Truncation goes toward zero, so a point at -0.5, just outside the strip, is logged as 0.
    const long x = static_cast<long>(std::trunc(p.x));
    const long y = static_cast<long>(std::trunc(p.y));
    const QByteArray hit = geo::rectText(hitRect).toUtf8();
    const QByteArray frame = geo::rectText(panel_->frame()).toUtf8();
    const char* on = flag(geo::onHitRect(hitRect, p));
    if (passedThrough) {
        qCInfo(zivoBuddyLog,
               "mouse-down near him went to another app: at (%ld,%ld) hitRect=%s onHitRect=%s "
               "ignoresMouseEvents=%s frame=%s",
               x, y, hit.constData(), on, flag(panel_->ignoresMouseEvents()), frame.constData());
    } else {
        qCInfo(zivoBuddyLog, "strip mouse-down at (%ld,%ld) hitRect=%s onHitRect=%s frame=%s dragging=%s", x, y,
               hit.constData(), on, frame.constData(), flag(isDragging_));
    }
}

void BuddyStripController::pointerPressed(Qt::MouseButton button) {
    // A press the strip let through went to another application. One over
    // the buddy's click area reached the strip even while it let the rest
    // through, whichever of the two reports of it comes first.
    const ScreenPoint local = localPointer();
    // Only near misses are logged: a point within the grown rectangle but outside hitRect itself,
    // while the strip lets the mouse through.
    if (button == Qt::LeftButton && panel_->ignoresMouseEvents() && isVisible && panel_->onScreen() &&
        geo::onHitRect(hitRect, local, geo::stripDiagnosticGrowth) && !geo::onHitRect(hitRect, local)) {
        logMouseDown(true);
    }
    updateMousePassThrough();
}

void BuddyStripController::pointerReleased() {
    // With no press held there is no strip mouse-up to wait for, so the state is updated at once.
    if (!pressHeld_) {
        updateMousePassThrough();
        return;
    }
    // The strip's own mouse-up clears the press and says so; one that
    // reached neither the strip nor this report is cleared a moment later.
    releaseTimer_ = system_.timers->start(releaseCheck, [this] { updateMousePassThrough(); });
}

// Returns false on every path, so the filter only observes and the events go on to their windows.
bool BuddyStripController::eventFilter(QObject* watched, QEvent* event) {
    // Each pointer event reaches its window once; widgets see it again as it propagates.
    if (!watched->isWindowType()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a press on the strip's own window starts a hold; other windows of the
            // application pass through here too.
            if (isStripButton(mouse->button()) && watched == panel_->windowHandle()) {
                pressHeld_ = true;
                logMouseDown(false);
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The window is not compared here, so a press begun on the strip also ends when the
            // button comes up over another window.
            if (isStripButton(mouse->button())) {
                if (pressHeld_) {
                    qCInfo(zivoBuddyLog, "strip mouse-up (dragging=%s)", flag(isDragging_));
                }
                pressHeld_ = false;
            }
            break;
        }
        // Moves and wheel turns change no flag but still reach the update below, because the
        // pointer may have crossed the edge of the click area.
        case QEvent::MouseMove:
        case QEvent::Wheel:
            break;
        // Other events, such as paints, leave early and cost no recalculation.
        default:
            return false;
    }
    // Runs after the switch so that it sees the new press state.
    updateMousePassThrough();
    return false;
}

}  // namespace zivo::host::panels
