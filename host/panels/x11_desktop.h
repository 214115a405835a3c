#pragma once

#include "host/panels/desktop_system.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <map>
#include <memory>

namespace zivo::host::panels {

// The pointer from the X server, so buttons pressed over other clients count.
// Its moves and presses come as the X input extension's raw events, which
// the server sends for every client, on a connection of its own so that the
// toolkit's own choice of input events stays as it made it. Off X11 it
// answers what Qt knows and tells nothing.
class X11Pointer final : public Pointer {
public:
    X11Pointer();
    ~X11Pointer() override;
    ScreenPoint position() const override;
    Qt::MouseButtons buttons() const override;

private:
    void readEvents();
    void tellMoved();

    xcb_connection_t* events_ = nullptr;
    std::uint8_t inputOpcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QElapsedTimer sinceMoved_;
    QTimer moveLater_;
};

// Input shapes, desktop hints and the client list of an X11 window manager.
// Qt's X11 backend replaces a window's native window when it is shown after
// its stays-on-top flag changed (a window that stepped aside and floats
// again), and the new one starts without anything set here: what was last
// set on a window is written again to each new native window it gets. Off X11
// every operation does nothing and the window list is unreadable.
class X11WindowSystem final : public QObject, public WindowSystem {
public:
    void setIgnoresMouseEvents(QWidget& window, bool ignore) override;
    void setMouseArea(QWidget& window, const std::vector<QRect>& area) override;
    void setShownArea(QWidget& window, const std::optional<std::vector<QRect>>& area) override;
    void setOnAllDesktops(QWidget& window) override;
    void setSkipTaskbar(QWidget& window, bool skip) override;
    std::optional<std::vector<full_screen::WindowEntry>> onScreenWindows() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a window was last given, in device pixels.
    struct Settings {
        // None: the input area follows the window.
        std::optional<std::vector<QRect>> input;
        // None: the whole window shows.
        std::optional<std::vector<QRect>> shown;
        bool onAllDesktops = false;
        std::optional<bool> skipTaskbar;
        // The native window they were last written to, and whether it has
        // shown since, its window manager having taken it in.
        xcb_window_t writtenTo = 0;
        bool exposed = false;
    };
    // The window's settings, about to be written to its native window; from
    // now on they follow it to every new native window it gets.
    Settings& settingsOf(xcb_connection_t* c, QWidget& window);
    // Writes them all to a native window that replaced the one last written to.
    void follow(xcb_connection_t* c, QWidget& window, Settings& s);

    std::map<QWidget*, Settings> settings_;
};

// A compositing manager is the owner of the selection _NET_WM_CM_S<screen>;
// XFixes reports each change of owner. Off X11 the desktop counts as
// composited.
class X11Compositing final : public Compositing, public QAbstractNativeEventFilter {
public:
    X11Compositing();
    ~X11Compositing() override;
    bool active() const override { return active_; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool active_ = true;
    std::uint32_t selection_ = 0;
    std::uint32_t window_ = 0;
    std::uint8_t selectionNotify_ = 0;
};

// The window manager's active window and the process that owns it; the
// program a process runs, from /proc; the end of a process, from a pidfd.
class X11AppWatcher final : public AppWatcher, public QAbstractNativeEventFilter {
public:
    X11AppWatcher();
    ~X11AppWatcher() override;
    std::optional<std::int64_t> frontmostPid() const override;
    std::optional<QString> appIdentifier(std::int64_t pid) const override;
    void watchTermination(std::int64_t pid) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void ended(std::int64_t pid);

    std::uint32_t activeWindowAtom_ = 0;
    std::map<std::int64_t, std::unique_ptr<QSocketNotifier>> watched_;
};

}  // namespace zivo::host::panels
