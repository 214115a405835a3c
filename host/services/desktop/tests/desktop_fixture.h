#pragma once

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/services/desktop/login_item.h"
#include "host/services/desktop/zivo_desktop.h"
#include "testing/host_desktop/desktop_world.h"
#include "testing/qt/qt_test_support.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace zivo::host::testing {

// The desktop service alone on an engine, as the host builds it: fake
// displays, pointer, window system, app watcher and timers, a defaults file
// and autostart folder of its own, a context menu and system voice that
// record, and a plain widget for the main window. The app's end of
// `zivo/native` calls it.
class DesktopFixture : public DesktopWorld {
public:
    ~DesktopFixture() override { stop(); }

    void start() {
        zivo::testing::ensureQtApp();
        defaults = std::make_unique<HostDefaults>(defaultsPath());
        loginItem = std::make_unique<desktop::LoginItem>(autostartPath(), QStringLiteral("/opt/Zivo App/bin/Zivo"));
        desktop::DesktopServices services;
        services.system = system();
        services.defaults = defaults.get();
        services.loginItem = loginItem.get();
        services.contextMenu = &contextMenu;
        services.notifications = &notifications;
        services.voice = &desktopVoice;
        engine = std::make_unique<engine::Engine>();
        mainWindow = std::make_unique<QWidget>();
        service = std::make_unique<desktop::ZivoDesktop>(services);
        service->attach(*engine, *mainWindow);
        settle();
    }

    // Takes the service apart as the host does at quit, before the engine
    // its channel is registered on.
    void stop() {
        service.reset();
        mainWindow.reset();
        engine.reset();
    }

    // Calls the service as the app does and waits for the answer.
    engine::MethodResponse call(const QString& method, const engine::EncodableValue& args = {}) {
        engine::MethodChannel channel(engine->appMessenger(), QStringLiteral("zivo/native"));
        std::optional<engine::MethodResponse> answer;
        channel.invokeMethod(method, args, [&answer](const engine::MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&answer] { return answer.has_value(); });
        return answer.value_or(engine::MethodResponse::error(QStringLiteral("test-timeout")));
    }

    std::unique_ptr<desktop::LoginItem> loginItem;
    std::unique_ptr<HostDefaults> defaults;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<QWidget> mainWindow;
    // After the engine: it goes before the engine's messenger.
    std::unique_ptr<desktop::ZivoDesktop> service;

protected:
    engine::Engine& engineUnderTest() override { return *engine; }
};

}  // namespace zivo::host::testing
