#pragma once

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/panels/desktop_system.h"
#include "host/panels/painted_shape.h"
#include "host/panels/rules/screen_rect.h"
#include "host/runner/screen_source.h"
#include "host/services/window/rules/close_flow.h"
#include "host/services/window/rules/step_aside.h"
#include "host/services/window/rules/window_level.h"
#include "host/services/window/window_controls.h"
#include "host/services/window/window_parts.h"
#include "host/services/window/window_shape.h"
#include "host/services/window/window_step_aside.h"
#include "host/services/window/zivo_window.h"
#include "platform/timers/one_shot_timer.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host {

class HostServices;

// What the main window reaches outside itself, so tests can swap each part:
// what its parts reach, and the screens, the defaults file and whether the
// host is active.
struct MainWindowServices : WindowPartServices {
    ScreenSource* screens = nullptr;
    HostDefaults* defaults = nullptr;
    // Whether the host is the active application (the level rule reads it).
    std::function<bool()> hostIsActive;
};

// The host's one main window: frameless and translucent, it holds the
// engine's implicit view in which the app draws, and the controls that
// `zivo/window` (`ZivoWindow`) works on. Closing it only hides it; the
// process keeps running.
class MainWindow : public QWidget, public WindowControls, public PartsWindow {
    Q_OBJECT
public:
    static inline const QString centreKey = QStringLiteral("ZivoWindowCentre");

    MainWindow(MainWindowServices services, engine::AppEntry appEntry, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window; step-aside reads the desktop bridge and the
    // permissions of `hostServices` until they leave.
    void startUp(HostServices& hostServices);
    // The host services are going: calls the app left at quit, answered
    // while the engine closes, no longer reach them.
    void servicesLeft();

    void present() override;
    void requestClose();
    void beginClosing() override;
    void hideNow() override;

    QWidget& widget() override { return *this; }
    ScreenRect frameRect() const override;
    void setFrameRect(const ScreenRect& frame);
    ScreenRect visibleFrameFor(const ScreenRect& rect) const override;
    CanvasShift fitCanvas(double width, double height) override;

    void setWantsFloating(bool wants) override;
    bool wantsFloating() const override { return wantsFloating_; }
    void applyLevelRule() override;
    WindowLevel level() const override { return level_; }

    bool closing() const override { return closeFlow_.closing(); }

    // Making way for another application; the host services yield through
    // `front`.
    const ZivoStepAside& stepAside() const { return stepAside_.state(); }
    const ZivoFront& front() const { return stepAside_.front(); }

    // The outline the app reports; none until the first setShape.
    const std::optional<std::vector<ScreenPoint>>& shapePoints() const { return shape_.points(); }
    double shapeInset() const { return shape_.inset(); }
    void setShapeValues(const std::vector<double>& values, double inset) override;
    void moveShape(double dx, double dy);
    void setButtonRects(std::vector<ScreenRect> rects) override;
    void startDrag() override;

    void refreshMouseThrough() { shape_.refreshMouseThrough(); }
    bool ignoresMouseEvents() const { return shape_.ignoresMouseEvents(); }
    // The blurred backdrop, shown only inside the outline.
    QWidget* glass() const { return shape_.glass(); }
    bool dragAwaitingUp() const { return dragAwaitingUp_; }

    engine::Engine& engine() { return engine_; }
    // System uptime in seconds.
    double uptime() const { return services_.uptime(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenRect initialFrame() const;
    void saveCentre();
    void armCloseFallback();
    void cancelCloseFallback();
    void announceShown(int attempt);
    // Tells the strip where the buttons are on screen, none while hidden.
    void publishButtons();
    void watchPointer();
    void pointerReleased(Qt::MouseButton button);
    void endAwaitedDrag();
    void sendSyntheticMouseUp();
    void watchMouseEvent(QObject* watched, QEvent* event);

    // Declared first so that every channel below is gone before the messenger.
    engine::Engine engine_;
    MainWindowServices services_;
    engine::AppEntry appEntry_;
    WindowStepAside stepAside_{*this, services_};
    WindowShape shape_{*this, services_};

    HostServices* hostServices_ = nullptr;
    std::unique_ptr<ZivoWindow> windowService_;
    bool hideAfterFullScreen_ = false;
    std::vector<ScreenRect> buttonRects_;
    std::unique_ptr<panels::PaintedShape> paintedShape_;
    std::unique_ptr<platform::OneShotTimer> dragEndTimer_;
    // Where the last left press on this window was, in global coordinates.
    std::optional<QPoint> lastMouseDown_;
    bool dragAwaitingUp_ = false;
    // Moving the window by hand when the window manager offers no move;
    // holds the pointer's offset from the window's origin.
    std::optional<QPoint> fallbackDrag_;
    CloseFlow closeFlow_;
    std::unique_ptr<platform::OneShotTimer> closeFallback_;
    // Every present starts a windowShown sequence of its own, so several
    // resends may wait at once; each leaves the map when it fires.
    std::map<int, std::unique_ptr<platform::OneShotTimer>> windowShownResends_;
    int nextWindowShownResend_ = 0;
    bool wantsFloating_ = false;
    WindowLevel level_ = WindowLevel::Normal;
    bool started_ = false;
};

}  // namespace zivo::host
