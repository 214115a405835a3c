#pragma once

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/runner/host_services.h"
#include "host/runner/main_window.h"
#include "host/runner/screen_source.h"
#include "host/services/desktop/login_item.h"
#include "testing/host_bluetooth/fake_bluetooth_link.h"
#include "testing/host_desktop/desktop_world.h"
#include "testing/host_panels/fake_desktop.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/speech/fake_pcm_player.h"
#include "testing/speech/fake_reply_audio.h"

#include "testing/qt/qt_test_support.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace zivo::host::testing {

class FakeScreens : public ScreenSource {
public:
    std::vector<ScreenRect> frames;
    std::optional<ScreenRect> main;

    std::vector<ScreenRect> visibleFrames() const override { return frames; }
    std::optional<ScreenRect> mainVisibleFrame() const override { return main; }
    std::optional<ScreenRect> visibleFrameAt(const ScreenRect&) const override { return std::nullopt; }
};

// A scriptable stand-in for the app: it installs its `zivo/window` handler at
// once, later or never, answers closeRequested as told and records what it got.
class TestApp {
public:
    enum class CloseAnswer { Null, Error, NotImplemented };

    bool installOnStart = true;
    CloseAnswer closeAnswer = CloseAnswer::Null;
    bool hideAfterClose = false;
    std::vector<QString> received;
    std::vector<bool> windowVisibleAtShown;
    MainWindow* host = nullptr;

    void start(engine::Engine& engine) {
        window = std::make_unique<engine::MethodChannel>(engine.appMessenger(), QStringLiteral("zivo/window"));
        messenger = &engine.appMessenger();
        if (installOnStart) {
            install();
        }
    }

    void install() {
        window->setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            received.push_back(call.method);
            if (call.method == QLatin1String("windowShown")) {
                windowVisibleAtShown.push_back(host != nullptr && host->isVisible());
                r->success();
            } else if (call.method == QLatin1String("closeRequested")) {
                switch (closeAnswer) {
                    case CloseAnswer::Null:
                        r->success();
                        break;
                    case CloseAnswer::Error:
                        r->error(QStringLiteral("failed"), QStringLiteral("no animation"));
                        break;
                    case CloseAnswer::NotImplemented:
                        r->notImplemented();
                        break;
                }
                if (hideAfterClose) {
                    window->invokeMethod(QStringLiteral("hideWindow"));
                }
            } else {
                r->notImplemented();
            }
        });
    }

    int count(const QString& method) const {
        return static_cast<int>(std::count(received.begin(), received.end(), method));
    }

    // Calls the host on a channel and waits for the answer.
    engine::MethodResponse call(const QString& channel, const QString& method,
                                const engine::EncodableValue& args = {}) {
        engine::MethodChannel c(*messenger, channel);
        std::optional<engine::MethodResponse> answer;
        c.invokeMethod(method, args, [&](const engine::MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&] { return answer.has_value(); });
        return answer.value_or(engine::MethodResponse::error(QStringLiteral("test-timeout")));
    }
    engine::MethodResponse callWindow(const QString& method, const engine::EncodableValue& args = {}) {
        return call(QStringLiteral("zivo/window"), method, args);
    }

    std::unique_ptr<engine::MethodChannel> window;
    engine::MessengerEnd* messenger = nullptr;
};

// A main window on fake screens, fake timers, a fake desktop and a defaults
// file of its own.
class HostFixture : public DesktopWorld {
public:
    HostFixture() {
        // The host under test never stops to ask the user anything.
        qputenv("ZIVO_NO_PROMPT", "1");
        screens.frames = {{0, 0, 1920, 1080}};
        screens.main = screens.frames.front();
    }

    ~HostFixture() override { app.window.reset(); }

    // Takes the running host apart as it goes at quit: the app's channels and
    // the host's services first, while the window's messenger is there.
    void stop() {
        app.window.reset();
        hostServices.reset();
        window.reset();
    }

    MainWindow& start() {
        MainWindowServices services;
        services.screens = &screens;
        defaults = std::make_unique<HostDefaults>(defaultsPath());
        services.defaults = defaults.get();
        services.timers = &timers;
        services.hostIsActive = [this] { return hostActive; };
        services.uptime = [this] { return std::chrono::duration<double>(now).count(); };
        loginItem = std::make_unique<desktop::LoginItem>(autostartPath(), QStringLiteral("/opt/Zivo App/bin/Zivo"));
        services.system = system();
        window = std::make_unique<MainWindow>(services, [this](engine::Engine& e) { app.start(e); });
        app.host = window.get();

        HostServicesParts parts;
        parts.desktop.system = services.system;
        parts.desktop.defaults = defaults.get();
        parts.desktop.loginItem = loginItem.get();
        parts.desktop.contextMenu = &contextMenu;
        parts.desktop.notifications = &notifications;
        parts.desktop.voice = &desktopVoice;
        parts.menuBar.now = [this] { return wallNow; };
        parts.menuBar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        parts.menuBar.zone = QTimeZone::utc();
        // The tray's alerts and Quit neither ask nor end the test.
        parts.menuBar.alert = [](const QString&, const QString&) {};
        parts.menuBar.quit = [] {};
        parts.voice.clock = &clock;
        if (voiceCanListen) parts.voice.ear = voiceParts.ear();
        parts.voice.reply = voiceParts.reply();
        parts.voice.hud = hud ? hud : voiceParts.hudView();
        parts.voice.chime = &chimePlayer;
        parts.bluetooth = bluetoothLinks.factory();
        parts.voice.log = [this](const QString& line) { voiceLog.push_back(line); };
        hostServices = std::make_unique<HostServices>(*window, std::move(parts));
        window->startUp(*hostServices);
        settle();
        return *window;
    }

    FakeScreens screens;
    // 2025-03-14T09:00:00Z when the fake uptime is zero.
    platform::FakeClock clock{[this] { return now; }, 1741942800000};
    FakeVoiceParts voiceParts;
    FakeBluetoothLinks bluetoothLinks;
    // The voice's HUD view when a test brings one, else the recording one.
    VoiceHudView* hud = nullptr;
    // False: the host as this build ships it, with no listening loop or player.
    bool voiceCanListen = true;
    std::shared_ptr<platform::FakePcmPlayer::State> chimed = std::make_shared<platform::FakePcmPlayer::State>();
    platform::FakePcmPlayer chimePlayer{chimed};
    std::vector<QString> voiceLog;
    QDateTime wallNow{QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc()};
    std::unique_ptr<desktop::LoginItem> loginItem;
    std::unique_ptr<HostDefaults> defaults;
    bool hostActive = true;
    std::unique_ptr<MainWindow> window;
    // After the window: its channels go before the window's engine.
    std::unique_ptr<HostServices> hostServices;
    TestApp app;

protected:
    engine::Engine& engineUnderTest() override { return window->engine(); }
};

}  // namespace zivo::host::testing
