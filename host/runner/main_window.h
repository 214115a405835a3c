#pragma once

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/pure/close_flow.h"
#include "host/pure/hit_path.h"
#include "host/pure/mask_throttle.h"
#include "host/pure/screen_rect.h"
#include "host/pure/step_aside.h"
#include "host/pure/window_level.h"
#include "host/runner/screen_source.h"
#include "host/services/desktop/zivo_desktop.h"
#include "host/services/mail/zivo_mail.h"
#include "host/services/menu_bar/zivo_menu_bar.h"
#include "host/services/permissions/zivo_permissions.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/timers/one_shot_timer.h"
#include "platform/timers/repeating_timer.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host {

// What the main window reaches outside itself, so tests can swap each part.
struct MainWindowServices {
    ScreenSource* screens = nullptr;
    HostDefaults* defaults = nullptr;
    platform::TimerSource* timers = nullptr;
    // Whether the host is the active application (the level rule reads it).
    std::function<bool()> hostIsActive;
    // Registers the platform plug-ins with the engine, in their fixed order.
    std::function<void(engine::PluginRegistry&)> registerPlugins;
    // The desktop bridge's services; its pointer and window system also serve
    // the main window's click-through.
    desktop::DesktopServices desktop;
    // System uptime in seconds.
    std::function<double()> uptime;
    // The status item's clock, locale, alert and quit; its login item and
    // uptime are the ones above.
    MenuBarServices menuBar;
};

// The host's one main window: frameless and translucent, it holds the
// engine's implicit view in which the app draws. Closing it only hides it;
// the process keeps running.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString centreKey = QStringLiteral("ZivoWindowCentre");

    MainWindow(MainWindowServices services, engine::AppEntry appEntry, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds every other host service in its fixed order and shows the window.
    void startUp();

    void present();
    void requestClose();
    void beginClosing();
    void hideNow();

    ScreenRect frameRect() const;
    void setFrameRect(const ScreenRect& frame);
    // The visible frame of the screen the rectangle overlaps most.
    ScreenRect visibleFrameFor(const ScreenRect& rect) const;

    void setWantsFloating(bool wants);
    bool wantsFloating() const { return wantsFloating_; }
    void applyLevelRule();
    WindowLevel level() const { return level_; }

    bool closing() const { return closeFlow_.closing(); }

    // Making way for another application (the handler behind ZivoFront).
    void beginStepAside(const std::optional<QString>& target, const std::optional<QString>& permission);
    void pollStepAside();
    const ZivoStepAside& stepAside() const { return stepAside_; }

    // The outline the app reports; none until the first setShape.
    const std::optional<std::vector<ScreenPoint>>& shapePoints() const { return shapePoints_; }
    double shapeInset() const { return shapeInset_; }
    void setShape(std::vector<ScreenPoint> points, double inset);
    void moveShape(double dx, double dy);
    void startDrag();

    void rebuildShape();
    void refreshMouseThrough();
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // The blurred backdrop, shown only inside the outline.
    QWidget* glass() const { return glass_; }
    bool dragAwaitingUp() const { return dragAwaitingUp_; }

    engine::Engine& engine() { return engine_; }
    engine::MethodChannel* windowChannel() const { return windowChannel_.get(); }
    ZivoVoice* voice() const { return voice_.get(); }
    ZivoPermissions* permissions() const { return permissions_.get(); }
    ZivoMail* mail() const { return mail_.get(); }
    desktop::ZivoDesktop* desktop() const { return desktop_.get(); }
    ZivoMenuBar* menuBar() const { return menuBar_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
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
    void setIgnoresMouseEvents(bool ignore);
    void scheduleMask();
    void applyMask();
    void watchPointer();
    void pointerTick();
    void sendSyntheticMouseUp();
    void watchMouseEvent(QObject* watched, QEvent* event);
    void watchApps();
    void frontmostChanged();
    void appTerminated(std::int64_t pid);
    void decide(ZivoStepAside::Decision decision);

    // Declared first so that every channel below is gone before the messenger.
    engine::Engine engine_;
    MainWindowServices services_;
    engine::AppEntry appEntry_;

    std::unique_ptr<desktop::ZivoDesktop> desktop_;
    std::unique_ptr<ZivoVoice> voice_;
    std::unique_ptr<ZivoPermissions> permissions_;
    std::unique_ptr<ZivoMail> mail_;
    // After the voice service, so it is gone before the voice it listens to.
    std::unique_ptr<ZivoMenuBar> menuBar_;
    std::unique_ptr<engine::MethodChannel> windowChannel_;
    bool hideAfterFullScreen_ = false;
    std::optional<std::vector<ScreenPoint>> shapePoints_;
    double shapeInset_ = 2;
    std::optional<hit_path::HitPath> hitPath_;
    bool ignoresMouse_ = false;
    QWidget* glass_ = nullptr;
    MaskThrottle maskThrottle_;
    QSize maskSize_;
    std::unique_ptr<platform::OneShotTimer> maskTimer_;
    std::unique_ptr<platform::RepeatingTimer> pointerTimer_;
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
    ZivoStepAside stepAside_;
    std::unique_ptr<platform::RepeatingTimer> stepAsideTimer_;
    // The programs of the processes whose end the step-aside waits for.
    std::map<std::int64_t, std::optional<QString>> watchedApps_;
    WindowLevel level_ = WindowLevel::Normal;
    bool started_ = false;
};

}  // namespace zivo::host
