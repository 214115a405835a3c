#pragma once

#include "engine/engine.h"
#include "platform/notifications/notification_centre.h"
#include "testing/host_desktop/fake_context_menu.h"
#include "testing/host_panels/fake_desktop.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_reply_audio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace zivo::host::testing {

// The desktop the desktop service reaches, all fakes: one 1920x1080 display,
// pointer, window system, app watcher, compositing, timers on a fake uptime,
// a context menu and system voice that record, notifications, and a folder
// of its own for the defaults file and autostart entry. A fixture names the
// engine the service is attached to, so it can run that engine's deliveries.
class DesktopWorld {
public:
    DesktopWorld() { displays.list = {{7, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 520.0}}; }
    virtual ~DesktopWorld() = default;
    DesktopWorld(const DesktopWorld&) = delete;
    DesktopWorld& operator=(const DesktopWorld&) = delete;

    // Lets every queued delivery run.
    void settle() {
        zivo::testing::waitUntil([this] { return engineUnderTest().messenger().pendingDeliveries() == 0; });
        QCoreApplication::processEvents();
    }

    // Fires due timers and lets their deliveries run, step by step.
    void advance(int ms, int stepMs = 50) {
        for (int t = 0; t < ms; t += stepMs) {
            timers.advance(std::chrono::milliseconds(std::min(stepMs, ms - t)));
            settle();
        }
    }

    QString defaultsPath() const { return directory.filePath(QStringLiteral("Zivo/defaults.json")); }
    QString autostartPath() const { return directory.filePath(QStringLiteral("autostart/zivo.desktop")); }

    panels::DesktopSystem system() {
        return {&displays, &windowSystem, &pointer, &apps, &timers, ownPid, &compositing};
    }

    static constexpr std::int64_t ownPid = 4242;
    QTemporaryDir directory;
    platform::FakeTimerSource::Duration now{0};
    platform::FakeTimerSource timers{
        {[this] { return now; }, [this](platform::FakeTimerSource::Duration t) { now = t; }}};
    // What `speak` on zivo/native says.
    platform::FakeSystemVoice desktopVoice;
    FakeDisplays displays;
    FakePointer pointer;
    FakeWindowSystem windowSystem;
    FakeApps apps;
    FakeCompositing compositing;
    FakeContextMenu contextMenu;
    platform::NotificationCentre notifications;

protected:
    virtual engine::Engine& engineUnderTest() = 0;
};

}  // namespace zivo::host::testing
