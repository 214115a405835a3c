#pragma once

#include "host/services/desktop_control/default_apps.h"
#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/focus_reader.h"
#include "host/services/desktop_control/input_injector.h"

#include <algorithm>
#include <map>
#include <vector>

namespace zivo::host::desktop_control {

// A desktop session in memory: installed entries, running apps and the one
// in front as the test sets them. Every request is logged in order; opening
// an app's entry starts it (a new process in front, or the running one
// brought forward) unless `openFails`. Its default apps are found by the
// desktop's rules, as if the user's mimeapps.list named `defaults`.
class FakeDesktopSession final : public DesktopSession {
public:
    struct Request {
        enum class Kind { open, activate, close, hide, minimise, minimiseFocused } kind;
        OpenRequest open;
        std::int64_t pid = 0;
    };

    std::vector<DesktopEntry> installed;
    std::vector<RunningApp> running;
    std::optional<std::int64_t> frontPid;
    bool openFails = false;
    // Process ids whose quit request is refused.
    std::vector<std::int64_t> refusesClose;
    // What minimising the focused window comes to, once the app runs.
    MinimiseOutcome minimiseOutcome = MinimiseOutcome::minimised;
    std::vector<Request> requests;
    // The user's default apps: each MIME type with its desktop-file ids.
    std::map<QString, QStringList> defaults;
    // The process id the next launched app gets, and its launch time.
    std::int64_t nextPid = 50000;
    std::optional<std::int64_t> launchAtMs;
    // An opened app comes to the front.
    bool openBringsForward = true;
    // A launched app has its window on screen when reported; else it is
    // still opening.
    bool launchShowsWindow = true;

    std::vector<DesktopEntry> entries() override { return installed; }
    std::vector<RunningApp> runningApps() override { return running; }
    std::optional<RunningApp> frontmost() override {
        if (!frontPid) return std::nullopt;
        return find(*frontPid);
    }
    bool isRunning(std::int64_t pid) override { return find(pid).has_value(); }
    std::optional<DesktopEntry> defaultApp(const QString& mimeType) override {
        DefaultAppSources sources;
        sources.folders.configHome = QStringLiteral("/fake-config");
        sources.readText = [this](const QString& path) -> std::optional<QString> {
            if (path != QLatin1String("/fake-config/mimeapps.list")) return std::nullopt;
            QString text = QStringLiteral("[Default Applications]\n");
            for (const auto& [type, ids] : defaults) text += type + u'=' + ids.join(u';') + u'\n';
            return text;
        };
        return desktop_control::defaultApp(mimeType, installed, sources);
    }

    void open(const OpenRequest& request, std::function<void(std::optional<RunningApp>)> done) override {
        requests.push_back({Request::Kind::open, request, 0});
        if (openFails) return done(std::nullopt);
        if (!request.entry) return done(RunningApp{});
        for (const RunningApp& app : running) {
            if (app.entry && app.entry->id == request.entry->id) {
                if (openBringsForward) frontPid = app.pid;
                return done(app);
            }
        }
        RunningApp launched;
        launched.pid = nextPid++;
        launched.entry = request.entry;
        launched.name = request.entry->name;
        launched.launchedAtMs = launchAtMs;
        launched.finishedLaunching = launchShowsWindow;
        running.push_back(launched);
        if (openBringsForward) frontPid = launched.pid;
        done(launched);
    }

    bool activate(const RunningApp& app) override { return windowRequest(Request::Kind::activate, app); }
    bool close(const RunningApp& app) override {
        return windowRequest(Request::Kind::close, app) &&
               std::find(refusesClose.begin(), refusesClose.end(), app.pid) == refusesClose.end();
    }
    bool hide(const RunningApp& app) override { return windowRequest(Request::Kind::hide, app); }
    bool minimise(const RunningApp& app) override { return windowRequest(Request::Kind::minimise, app); }
    MinimiseOutcome minimiseFocusedWindow(const RunningApp& app) override {
        if (!windowRequest(Request::Kind::minimiseFocused, app)) return MinimiseOutcome::noWindow;
        return minimiseOutcome;
    }

    // Ends a running app, as if its process exited.
    void quit(std::int64_t pid) {
        std::erase_if(running, [pid](const RunningApp& app) { return app.pid == pid; });
        if (frontPid == pid) frontPid.reset();
    }

private:
    std::optional<RunningApp> find(std::int64_t pid) const {
        const auto it =
            std::find_if(running.begin(), running.end(), [pid](const RunningApp& a) { return a.pid == pid; });
        if (it == running.end()) return std::nullopt;
        return *it;
    }

    bool windowRequest(Request::Kind kind, const RunningApp& app) {
        requests.push_back({kind, {}, app.pid});
        return find(app.pid).has_value();
    }
};

// Keyboard input recorded instead of made: each chunk typed and each key
// pressed, also together in order ("type:hello", "key:control+l").
class FakeInputInjector final : public InputInjector {
public:
    std::vector<QString> typed;
    std::vector<X11KeyPress> pressed;
    std::vector<QString> log;
    bool typeFails = false;
    bool pressFails = false;

    bool type(const QString& chunk) override {
        if (typeFails) return false;
        typed.push_back(chunk);
        log.push_back(QStringLiteral("type:") + chunk);
        return true;
    }
    bool press(const X11KeyPress& key) override {
        if (pressFails) return false;
        pressed.push_back(key);
        log.push_back(QStringLiteral("key:") + (QStringList(key.modifiers) << key.keysym).join(u'+'));
        return true;
    }
};

// The focused element as the test sets it; every read is counted.
class FakeFocusReader final : public FocusReader {
public:
    std::optional<FocusedElement> element;
    int reads = 0;
    std::optional<FocusedElement> focused(std::int64_t) override {
        ++reads;
        return element;
    }
};

}  // namespace zivo::host::desktop_control
