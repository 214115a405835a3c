#pragma once

#include "engine/method_channel.h"
#include "host/panels/desktop_system.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// Carries out one action on the computer and answers the call exactly once,
// possibly later, with `success`, `message` and, for some kinds, `app`.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    virtual void perform(const engine::EncodableMap& action, std::function<void(engine::EncodableMap)> answer) = 0;
};

// What the desktop-control service reaches outside itself; either part may be
// missing: actions then answer not implemented, and no app is ever in front.
struct DesktopControlParts {
    DesktopActions* actions = nullptr;
    // The app in front, and this program's own process.
    panels::AppWatcher* apps = nullptr;
    std::int64_t ownPid = 0;
};

// The host's desktop-control service behind `zivo/desktop_control`: hands
// each action to the executor and tells which other app the user works in,
// remembering the last one while it runs.
class ZivoDesktopControl {
public:
    ZivoDesktopControl(engine::MessengerEnd& messenger, DesktopControlParts parts);
    ~ZivoDesktopControl();
    ZivoDesktopControl(const ZivoDesktopControl&) = delete;
    ZivoDesktopControl& operator=(const ZivoDesktopControl&) = delete;

private:
    using Result = std::unique_ptr<engine::MethodResult>;

    void performMacAction(const engine::EncodableValue& args, Result result);
    void frontmostApp(Result result);
    void watchApps();

    DesktopControlParts parts_;
    std::unique_ptr<engine::MethodChannel> channel_;
    // The last other app that was in front, while it runs.
    struct App {
        std::int64_t pid = 0;
        std::optional<QString> identifier;
    };
    std::optional<App> lastApp_;
    // Holds the app watcher's connections for the service's life.
    QObject watching_;
};

}  // namespace zivo::host
