#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// An installed app: a desktop entry to show, known by its desktop-file id
// ("org.gnome.Calculator.desktop").
struct DesktopEntry {
    QString id;
    QString name;
    QString genericName;
    QString startupWMClass;
    QStringList mimeTypes;
    // Its menu categories ("Network", "Email").
    QStringList categories;
    // The command line that starts it, field codes and all.
    QString exec;
    // The entry's file; empty for an entry that exists only in a test.
    QString path;
    bool operator==(const DesktopEntry&) const = default;
};

// A running app: a process with a normal window on screen.
struct RunningApp {
    std::int64_t pid = 0;
    // The installed app it was started from, when one matches its window.
    std::optional<DesktopEntry> entry;
    // The name it shows: its entry's name, else its window class.
    QString name;
    // When the process started, in wall-clock milliseconds since 1970.
    std::optional<std::int64_t> launchedAtMs;
    // It has a window mapped on screen.
    bool finishedLaunching = true;
    // Every window of it is minimised.
    bool hidden = false;
    // The file name of the program its process runs, as the window system
    // names the app in front; empty when unknown.
    QString program;
    bool operator==(const RunningApp&) const = default;
};

// The desktop session: its installed apps, its running apps and the one in
// front, and the requests made of its windows. Where the session gives no
// answer (no X display) nothing runs and nothing is in front.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // The installed apps, each id once, the most important data folder first.
    virtual std::vector<DesktopEntry> entries() = 0;
    // The running apps in the session's order, at most one per process.
    virtual std::vector<RunningApp> runningApps() = 0;
    // The app whose window has the focus.
    virtual std::optional<RunningApp> frontmost() = 0;
    // Whether the process is still alive.
    virtual bool isRunning(std::int64_t pid) = 0;
    // The installed app the desktop opens a MIME type with
    // ("x-scheme-handler/https", "inode/directory"); none when no app does.
    virtual std::optional<DesktopEntry> defaultApp(const QString& mimeType) = 0;

    // What to open: a file or folder path, or a web address; with `entry`
    // the app that opens it (none: the desktop's default for it), and with
    // neither path nor address the app itself.
    struct OpenRequest {
        std::optional<DesktopEntry> entry;
        QString path;
        QString url;
    };
    // Opens and reports the app that shows it once it has a window on screen;
    // the process started for it, still without one, once that has handed
    // the work over (ended with success) or is still opening when the wait
    // ends; none when it could not be started or ended with a failure.
    virtual void open(const OpenRequest& request, std::function<void(std::optional<RunningApp>)> done) = 0;

    // Requests of a running app's windows; false when the request could not
    // be made.
    virtual bool activate(const RunningApp& app) = 0;
    virtual bool close(const RunningApp& app) = 0;
    virtual bool hide(const RunningApp& app) = 0;
    virtual bool minimise(const RunningApp& app) = 0;

    // Minimises the app's window that has the focus.
    enum class MinimiseOutcome { noWindow, refused, minimised };
    virtual MinimiseOutcome minimiseFocusedWindow(const RunningApp& app) = 0;
};

}  // namespace zivo::host::desktop_control
