#pragma once

#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/launched_programs.h"
#include "host/services/desktop_control/rules/window_match.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

struct xcb_connection_t;

namespace zivo::host::desktop_control {

// The desktop session of an X display, on a connection of its own.
// Installed apps are the XDG desktop entries. Running apps are the processes
// (`_NET_WM_PID`) of normal windows in the window manager's client list (with
// no window manager: the root's mapped children) that `matchingEntryId` finds
// an entry for, from the window's properties and the process's executable and
// command line in procfs; their launch time comes from procfs too. The app in
// front owns the active window (with no window manager: the top-level window
// holding the focus). An app it starts counts as open once it has a mapped
// window; as failed when its process ends with a failure status first; as
// handed over when it ends with status 0 and no window follows within 1 s;
// and as still opening, reported without a window, when it runs on with none
// 4 s after its start. Without a display (a Wayland session without XWayland,
// say) nothing runs, nothing is in front and nothing opens.
class X11DesktopSession final : public DesktopSession {
public:
    struct Options {
        // The XDG data folders, most important first.
        QStringList dataFolders;
        // The display to use; empty: $DISPLAY.
        QString display;
        // The root of the process file system.
        QString procRoot = QStringLiteral("/proc");
        // Where the default applications are read from.
        DefaultAppSources defaultApps = systemDefaultAppSources();
    };

    X11DesktopSession(Options options, const platform::Clock& clock, platform::Scheduler& scheduler);
    ~X11DesktopSession() override;
    X11DesktopSession(const X11DesktopSession&) = delete;
    X11DesktopSession& operator=(const X11DesktopSession&) = delete;

    // Whether an X server answered.
    bool connected() const { return connection_ != nullptr; }

    std::vector<DesktopEntry> entries() override;
    std::vector<RunningApp> runningApps() override;
    std::optional<RunningApp> frontmost() override;
    bool isRunning(std::int64_t pid) override;
    std::optional<DesktopEntry> defaultApp(const QString& mimeType) override;
    void open(const OpenRequest& request, std::function<void(std::optional<RunningApp>)> done) override;
    bool activate(const RunningApp& app) override;
    bool close(const RunningApp& app) override;
    bool hide(const RunningApp& app) override;
    bool minimise(const RunningApp& app) override;
    MinimiseOutcome minimiseFocusedWindow(const RunningApp& app) override;

private:
    struct Window;
    std::vector<Window> clientWindows();
    std::vector<EntryFacts> entryFacts(const std::vector<DesktopEntry>& entries);
    QString executableOf(std::int64_t pid);
    std::optional<Window> describe(std::uint32_t window, const std::vector<DesktopEntry>& entries,
                                   const std::vector<EntryFacts>& facts);
    RunningApp appOf(const Window& window);
    std::vector<std::uint32_t> windowsOf(std::int64_t pid);
    bool hasWindowManager();
    std::uint32_t activeWindow();
    std::optional<std::int64_t> launchedAtMs(std::int64_t pid);
    // Reports the app once a window of it is mapped, `starting` (its process,
    // no window yet) once it has handed over or is still opening, none once
    // it failed. Times are uptime seconds.
    void waitForWindow(RunningApp starting, double startedAt, std::optional<double> endedAt,
                       std::function<void(std::optional<RunningApp>)> done);

    Options options_;
    DesktopEntryCache entries_;
    const platform::Clock& clock_;
    platform::Scheduler& scheduler_;
    LaunchedPrograms launched_;
    xcb_connection_t* connection_ = nullptr;
    // Each Exec= line's command and its program found on the PATH.
    QHash<QString, std::pair<QStringList, QString>> commands_;
};

}  // namespace zivo::host::desktop_control
