/*
 * Runs the frameless window the app draws in, from start-up through showing, dragging and
 * reshaping to hiding, and joins the app's calls, Qt's events and the system-wide pointer. startUp
 * places the engine's view, creates the window channel and then shows the window. Closing takes
 * one path, whether the window manager or the shortcut asks for it: the app is asked over the
 * channel, and a timer stands by in case no answer hides the window. The outline and the button
 * rectangles are kept relative to the window, so a change of its position means shifting or
 * publishing them again. Callbacks that may come late hold a weak pointer to the window.
 */
#include "host/runner/main_window.h"
#include "channels/window_channel.h"
#include "host/runner/host_services.h"

#include "host/defaults/host_log.h"
#include "host/services/window/rules/close_shortcut.h"
#include "host/services/window/rules/window_geometry.h"
#include "host/services/window/rules/window_shown_retry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <cmath>

namespace zivo::host {

namespace geo = window_geometry;

namespace {

// How long after the left button comes up anywhere a drag still awaiting its
// mouse-up is ended by hand: a window's own mouse-up ends it first.
constexpr std::chrono::milliseconds dragEndCheck{100};

// The steady clock does not jump when the wall clock is set, so differences between two readings
// stay true.
double steadyUptime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

MainWindow::MainWindow(MainWindowServices services, engine::AppEntry appEntry, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), appEntry_(std::move(appEntry)) {
    // Both functions are later called without a check, so a missing one gets its default here.
    if (!services_.hostIsActive) {
        services_.hostIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    }
    if (!services_.uptime) {
        services_.uptime = steadyUptime;
    }
}

MainWindow::~MainWindow() {
    cancelCloseFallback();
    // The filter goes before the teardown below, which can still send events that would otherwise
    // run through a half-destroyed window.
    qApp->removeEventFilter(this);
    // App objects live inside the implicit view and may hold channels: they
    // must go while the messenger is still there, once their calls are over.
    engine_.close();
    // Once in the layout the view is a child of this window, and the base class would delete it
    // only after engine_ and its messenger were gone.
    delete engine_.implicitView();
}

void MainWindow::startUp(HostServices& hostServices) {
    if (started_) {
        return;
    }
    started_ = true;
    hostServices_ = &hostServices;

    // The engine's view, and with it the app's entry (queued: it runs once
    // this start-up has finished and every host handler is in place).
    QWidget* view = engine_.implicitView();
    view->setMouseTracking(true);
    engine_.runApp(appEntry_);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    paintedShape_ = std::make_unique<panels::PaintedShape>(*this, *services_.system.windows,
                                                           services_.system.compositing, *services_.timers);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);

    shape_.attach(view);

    setWindowTitle(QStringLiteral("Zivo"));
    setMouseTracking(true);
    setMinimumSize(1, 1);

    setFrameRect(initialFrame());

    // Needed before the window is shown: without the service announceShown returns at once, and
    // requestClose hides the window without asking the app.
    windowService_ = std::make_unique<ZivoWindow>(engine_.hostMessenger(), *this);

    // Installed on the application rather than on this window, so that it also sees key presses in
    // child widgets and releases that land on other windows of the process.
    qApp->installEventFilter(this);
    watchPointer();
    // Both callbacks look up the services on each call, because servicesLeft clears the pointer.
    // From then on no permission counts as granted.
    stepAside_.start({[this](bool stepping) {
                          if (hostServices_ != nullptr) {
                              hostServices_->desktop().setSteppingAside(stepping);
                          }
                      },
                      [this](const QString& kind) {
                          return hostServices_ != nullptr && hostServices_->permissions().granted(kind);
                      }});

    // The app is told the window is shown only once it really is.
    show();
    announceShown(0);
}

ScreenRect MainWindow::initialFrame() const {
    std::optional<ScreenPoint> centre;
    const QJsonValue stored = services_.defaults->value(centreKey);
    if (stored.isArray()) {
        const QJsonArray pair = stored.toArray();
        // Only an array of exactly two numbers counts as a stored centre: [960, 540] is used,
        // while [960] or ["960", 540] is ignored and the frame is worked out without one.
        if (pair.size() == 2 && pair[0].isDouble() && pair[1].isDouble()) {
            centre = ScreenPoint{pair[0].toDouble(), pair[1].toDouble()};
        }
    }
    return geo::initialFrame(centre, services_.screens->visibleFrames(), services_.screens->mainVisibleFrame());
}

ScreenRect MainWindow::frameRect() const {
    const QRect g = geometry();
    return {static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
            static_cast<double>(g.height())};
}

void MainWindow::setFrameRect(const ScreenRect& frame) {
    // Each value is rounded separately, with halves going away from zero: an x of 100.5 becomes
    // 101 and one of -0.5 becomes -1.
    setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
}

WindowControls::CanvasShift MainWindow::fitCanvas(double width, double height) {
    const ScreenRect current = frameRect();
    const auto canvas = geo::canvasFrame(current, width, height, visibleFrameFor(current));
    // The outline stays where it is on screen until the app sends the next one.
    if (shape_.points() && !shape_.points()->empty()) {
        // The shift is the opposite of the window's own move. With the window at x 100, an outline
        // point at 10 is at 110 on screen; if the window goes to 80, the point moves by 100 - 80 =
        // 20 to 30, which is 110 again. This comes before setFrameRect, whose move event publishes
        // the buttons and refreshes the mouse state.
        moveShape(current.x - canvas.frame.x, current.y - canvas.frame.y);
    }
    setFrameRect(canvas.frame);
    return {canvas.dx, canvas.dy};
}

ScreenRect MainWindow::visibleFrameFor(const ScreenRect& rect) const {
    // Falls back in steps: the best screen for the rectangle, then the screen the window is on
    // now, then the main screen, and last a fixed frame, so callers get a result even when no
    // screen is known.
    if (auto best = geo::bestVisibleFrame(rect, services_.screens->visibleFrames())) {
        return *best;
    }
    if (auto current = services_.screens->visibleFrameAt(frameRect())) {
        return *current;
    }
    return services_.screens->mainVisibleFrame().value_or(geo::fallbackVisibleFrame);
}

void MainWindow::saveCentre() {
    // A hidden window stores nothing, so placing the window in startUp does not overwrite the
    // stored centre before it is shown.
    if (!isVisible()) {
        return;
    }
    const ScreenRect f = frameRect();
    services_.defaults->setValue(centreKey, QJsonArray{f.centreX(), f.centreY()});
}

void MainWindow::present() {
    // A fallback left over from an earlier close could otherwise hide the window just after it was
    // presented.
    cancelCloseFallback();
    closeFlow_.presented();
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
    refreshMouseThrough();
    // Every present starts a windowShown sequence of its own.
    announceShown(0);
}

void MainWindow::requestClose() {
    if (!closeFlow_.requestClose(isVisible())) {
        return;
    }
    // Armed before the app is asked, so that an app that does not answer cannot block the close.
    // An answer that hides the window cancels the timer through hideNow.
    armCloseFallback();
    if (!windowService_) {
        hideNow();
        return;
    }
    QPointer<MainWindow> self(this);
    windowService_->channel().invokeMethod(QString::fromLatin1(channels::window::app_method::kCloseRequested), {},
                                           [self](const engine::MethodResponse& answer) {
                                               if (self && CloseFlow::answerHides(answer.kind())) {
                                                   self->hideNow();
                                               }
                                           });
}

void MainWindow::beginClosing() {
    closeFlow_.beginClosing();
    // Starts the wait afresh, so the full delay runs from this call and not from the close request
    // before it.
    armCloseFallback();
}

void MainWindow::armCloseFallback() {
    cancelCloseFallback();
    QPointer<MainWindow> self(this);
    closeFallback_ = services_.timers->start(std::chrono::milliseconds(CloseFlow::fallbackMs), [self] {
        // The close flow is asked again when the timer fires, since its state may have changed
        // during the wait.
        if (self && self->closeFlow_.fallbackHides()) {
            self->hideNow();
        }
    });
}

void MainWindow::cancelCloseFallback() {
    closeFallback_.reset();
}

void MainWindow::hideNow() {
    cancelCloseFallback();
    closeFlow_.hidden();
    // Must come before hide, because saveCentre does nothing for a window that is no longer
    // visible.
    saveCentre();
    hide();
    // Clickable when it is next shown, until the next evaluation.
    shape_.setIgnoresMouseEvents(false);
}

// Counts the tries: present starts at 0, and each resend calls this again with one more, until
// shouldResend turns the answer down. The wish to resend is checked a second time when the timer
// fires, as the window may have been hidden or begun closing meanwhile.
void MainWindow::announceShown(int attempt) {
    if (!windowService_) {
        return;
    }
    QPointer<MainWindow> self(this);
    windowService_->channel().invokeMethod(
        QString::fromLatin1(channels::window::app_method::kWindowShown), {},
        [self, attempt](const engine::MethodResponse& answer) {
            if (!self || !window_shown_retry::shouldResend(answer.kind(), attempt)) {
                return;
            }
            const int resend = self->nextWindowShownResend_++;
            self->windowShownResends_[resend] = self->services_.timers->start(
                std::chrono::milliseconds(window_shown_retry::delayMs), [self, attempt, resend] {
                    if (!self) {
                        return;
                    }
                    self->windowShownResends_.erase(resend);
                    if (window_shown_retry::resendStillWanted(self->isVisible(), self->closing(),
                                                              self->windowService_ != nullptr)) {
                        self->announceShown(attempt + 1);
                    }
                });
        });
}

void MainWindow::setWantsFloating(bool wants) {
    wantsFloating_ = wants;
    applyLevelRule();
}

void MainWindow::applyLevelRule() {
    // Works out the level afresh from three inputs, so it has to be called after any of them
    // changes. The early return spares a shown window from being unmapped and mapped again when
    // the level stays the same.
    const WindowLevel wanted = levelRule(wantsFloating_, stepAside_.state().active, services_.hostIsActive());
    if (wanted == level_) {
        return;
    }
    level_ = wanted;
    const bool wasVisible = isVisible();
    // Changing the flags of a shown window unmaps it; map it again.
    setWindowFlag(Qt::WindowStaysOnTopHint, wanted == WindowLevel::Floating);
    if (wasVisible) {
        show();
    }
}

void MainWindow::setShapeValues(const std::vector<double>& values, double inset) {
    shape_.set(geo::points(values), inset);
}

void MainWindow::moveShape(double dx, double dy) {
    // The buttons keep their place on screen with the outline, so what the
    // strip was told still holds once the window has moved.
    for (auto& r : buttonRects_) {
        r.x += dx;
        r.y += dy;
    }
    shape_.move(dx, dy);
}

void MainWindow::setButtonRects(std::vector<ScreenRect> rects) {
    buttonRects_ = std::move(rects);
    publishButtons();
}

void MainWindow::servicesLeft() {
    hostServices_ = nullptr;
}

void MainWindow::publishButtons() {
    if (hostServices_ == nullptr) {
        return;
    }
    // The rectangles become screen positions on each call, so this must run again whenever the
    // window moves, shows or hides. In a window at 200, 50 a button at 10, 5 goes out as 210, 55.
    // A hidden window sends an empty list, which replaces the one sent before.
    std::vector<ScreenRect> onScreen;
    if (isVisible()) {
        const ScreenRect frame = frameRect();
        for (const ScreenRect& r : buttonRects_) {
            onScreen.push_back({frame.x + r.x, frame.y + r.y, r.width, r.height});
        }
    }
    hostServices_->desktop().setMainWindowButtons(std::move(onScreen));
}

void MainWindow::watchPointer() {
    // The system's pointer is watched because a window that lets the mouse through gets no mouse
    // events of its own, and could not tell when to take them again.
    panels::Pointer* pointer = services_.system.pointer;
    connect(pointer, &panels::Pointer::moved, this, &MainWindow::refreshMouseThrough);
    connect(pointer, &panels::Pointer::pressed, this, &MainWindow::refreshMouseThrough);
    connect(pointer, &panels::Pointer::released, this, &MainWindow::pointerReleased);
}

void MainWindow::pointerReleased(Qt::MouseButton button) {
    if (button == Qt::LeftButton && dragAwaitingUp_) {
        // A window manager's move keeps the mouse-up from the window.
        QPointer<MainWindow> self(this);
        dragEndTimer_ = services_.timers->start(dragEndCheck, [self] {
            if (self) {
                self->endAwaitedDrag();
            }
        });
    }
    refreshMouseThrough();
}

void MainWindow::endAwaitedDrag() {
    // Nothing is left to do if the window's own release has already cleared the flag. If the left
    // button is down again, a new press began during the wait, and its release starts another
    // check.
    if (dragAwaitingUp_ && !(services_.system.pointer->buttons() & Qt::LeftButton)) {
        dragAwaitingUp_ = false;
        fallbackDrag_.reset();
        sendSyntheticMouseUp();
        refreshMouseThrough();
    }
}

void MainWindow::sendSyntheticMouseUp() {
    QWindow* window = windowHandle();
    if (window == nullptr) {
        return;
    }
    // The app saw the press but not the release, and would go on treating the button as held. The
    // position comes from the system's pointer, and sendEvent delivers at once, so the event
    // filter sees this release before the call returns.
    const ScreenPoint p = services_.system.pointer->position();
    const QPointF global(p.x, p.y);
    QMouseEvent up(QEvent::MouseButtonRelease, window->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(window, &up);
}

void MainWindow::startDrag() {
    // A request that comes after the button is up starts nothing; otherwise the drag would wait
    // for a release that has already happened.
    if (!(services_.system.pointer->buttons() & Qt::LeftButton) || !lastMouseDown_) {
        return;
    }
    shape_.setIgnoresMouseEvents(false);
    dragAwaitingUp_ = true;
    QWindow* window = windowHandle();
    if (window == nullptr || !window->startSystemMove()) {
        // Without a window manager's move the window follows the pointer itself.
        fallbackDrag_ = *lastMouseDown_ - pos();
    }
}

void MainWindow::watchMouseEvent(QObject* watched, QEvent* event) {
    // Each pointer event reaches its window once; widgets see it again as it propagates.
    if (!watched->isWindowType()) {
        return;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && watched == windowHandle()) {
                lastMouseDown_ = mouse->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // Unlike the press and the move, a release counts on whichever of the process's
            // windows it lands, so a drag ends even if the pointer has left this one.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                dragAwaitingUp_ = false;
                fallbackDrag_.reset();
            }
            break;
        case QEvent::MouseMove:
            if (fallbackDrag_ && watched == windowHandle()) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *fallbackDrag_);
            }
            break;
        case QEvent::Wheel:
            break;
        default:
            return;
    }
    refreshMouseThrough();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window is never closed, only hidden through the close flow.
    event->ignore();
    if (isFullScreen()) {
        // Set before showNormal, because the state change may arrive inside that call. changeEvent
        // then carries on with the close once the window has left full screen.
        hideAfterFullScreen_ = true;
        showNormal();
        return;
    }
    requestClose();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising and other state changes come here too, so the flag picks out the one that follows
    // a close in full screen.
    if (event->type() == QEvent::WindowStateChange && hideAfterFullScreen_ && !isFullScreen()) {
        hideAfterFullScreen_ = false;
        requestClose();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    publishButtons();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    publishButtons();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    saveCentre();
    refreshMouseThrough();
    publishButtons();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The outline needs the new size, but the buttons are measured from the top left corner, so a
    // resize alone does not move them and nothing is published.
    shape_.resized(width(), height());
    saveCentre();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    watchMouseEvent(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // A key press passes through here first for the native window, which is not a QWidget, and
        // then for the focused widget. The cast lets only the second through, so one press makes
        // one request. Returning true keeps the shortcut from the app, while mouse events are only
        // watched and go on their way.
        if (widget != nullptr && widget->window() == this && isCloseShortcut(key->modifiers(), key->key())) {
            requestClose();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zivo::host
