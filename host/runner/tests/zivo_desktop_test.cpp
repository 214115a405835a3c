#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

// `zivo/native` where it meets the rest of the host: the strip and the main
// window's buttons, the login item the app and the tray both turn, an event
// emitted while other deliveries are under way on the host's messenger. The channel alone is
// tried beside the desktop service
// (host/services/desktop/tests/zivo_desktop_test.cpp).
class ZivoDesktopTest : public ::testing::Test, public HostFixture {
protected:
    ~ZivoDesktopTest() override { events.reset(); }

    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        return app.call(QStringLiteral("zivo/native"), QString::fromLatin1(method), args);
    }
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
    // The app's side of the channel, recording the host's events.
    void listen() {
        events = std::make_unique<zivo::engine::MethodChannel>(*app.messenger, QStringLiteral("zivo/native"));
        events->setMethodCallHandler([this](const zivo::engine::MethodCall& c, auto result) {
            received.push_back(EncodableMap{{"method", c.method}, {"args", c.arguments}});
            result->success();
        });
    }
    desktop::ZivoDesktop& bridge() { return hostServices->desktop(); }
    panels::BuddyStripController& strip() { return *bridge().strip(); }
    // The status menu's row, as it shows when the menu opens.
    QAction* trayRow() {
        ZivoMenuBar& bar = hostServices->menuBar();
        bar.menuNeedsUpdate();
        for (QAction* action : bar.menu().actions()) {
            if (action->text() == QStringLiteral("Start at Login")) {
                return action;
            }
        }
        ADD_FAILURE() << "no Start at Login row";
        return nullptr;
    }

    std::unique_ptr<zivo::engine::MethodChannel> events;
    EncodableList received;
};

const EncodableValue loginOff =
    EncodableMap{{"supported", true}, {"enabled", false}, {"status", "Zivo doesn’t start at login."}};
const EncodableValue loginOn =
    EncodableMap{{"supported", true}, {"enabled", true}, {"status", "Zivo starts when you log in."}};

}  // namespace

TEST_F(ZivoDesktopTest, AnEventEmittedJustBeforeReadyIsNotLost) {
    start();
    listen();
    bridge().menuAction("myBuddy");  // its delivery still waits on the event loop
    value("ready");
    zivo::testing::waitUntil([&] { return !received.empty(); });
    EXPECT_EQ(received.size(), 1u);
}

// The buddy (grown: 94,34 92x112 in the strip at y 920) stands over the
// home window's close button (150,940 40x40 on screen): a click on the
// button is the window's, one on the rest of him the strip's.
TEST_F(ZivoDesktopTest, TheStripLeavesTheMainWindowsButtonsToIt) {
    start();
    value("attachDesktopViews");
    value("setBuddyHitRect", EncodableMap{{"x", 100}, {"y", 40}, {"w", 80}, {"h", 100}});
    window->setFrameRect({0, 400, 1100, 760});
    settle();
    app.callWindow("setButtonRects",
                   EncodableMap{{"rects", EncodableList{EncodableMap{{"x", 150}, {"y", 540}, {"w", 40}, {"h", 40}}}}});
    const std::vector<QRect> beside{QRect(94, 60, 92, 86), QRect(94, 34, 56, 26)};
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], beside);
    pointer.moveTo({160, 965});
    EXPECT_TRUE(strip().panel().ignoresMouseEvents());
    pointer.moveTo({120, 1000});
    EXPECT_FALSE(strip().panel().ignoresMouseEvents());

    // Hidden, the window has no buttons to keep clear; shown, it has them again.
    window->hideNow();
    settle();
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], std::vector<QRect>{QRect(94, 34, 92, 112)});
    window->present();
    settle();
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], beside);

    // A smaller canvas moves the window, and the app's outline and buttons
    // with it so that they stay where they are on screen.
    app.callWindow("setShape", EncodableMap{{"points", std::vector<double>{100, 100, 300, 100, 200, 300}}});
    app.callWindow("setCanvasSize", EncodableMap{{"width", 900}, {"height", 560}});
    settle();
    EXPECT_EQ(window->frameRect(), (ScreenRect{100, 500, 900, 560}));
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], beside);

    // The buttons move with the window.
    window->setFrameRect({100, 600, 900, 560});
    settle();
    const std::vector<QRect> above{QRect(94, 34, 92, 86), QRect(94, 120, 56, 26)};
    EXPECT_EQ(windowSystem.mouseAreas[&strip().panel()], above);
}

// At quit the host's services go before the window's engine closes, and the
// engine still answers the calls the app sent last: buttons arriving then
// stay with the window instead of reaching the strip that has gone.
TEST_F(ZivoDesktopTest, ButtonsTheAppSendsAsZivoQuitsReachNoStripThatHasGone) {
    start();
    value("attachDesktopViews");
    zivo::engine::MethodChannel(*app.messenger, QStringLiteral("zivo/window"))
        .invokeMethod(QStringLiteral("setButtonRects"),
                      EncodableMap{{"rects", EncodableList{EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}}}});
    ASSERT_GT(window->engine().messenger().pendingDeliveries(), 0);
    stop();
}

TEST_F(ZivoDesktopTest, TheAppAndTheTrayTurnTheSameLoginItem) {
    start();
    EXPECT_EQ(value("getLaunchAtLogin"), loginOff);

    EXPECT_EQ(value("setLaunchAtLogin", EncodableMap{{"enabled", true}}), loginOn);
    QFile entry(autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"/opt/Zivo App/bin/Zivo\"\n"));
    EXPECT_EQ(value("getLaunchAtLogin"), loginOn);
    EXPECT_TRUE(trayRow()->isChecked());

    // Turned off from the tray, the app reads it off.
    trayRow()->trigger();
    EXPECT_FALSE(QFile::exists(autostartPath()));
    EXPECT_EQ(value("getLaunchAtLogin"), loginOff);
    EXPECT_FALSE(trayRow()->isChecked());

    // Asking for the state it is already in answers it unchanged; without a
    // Bool `enabled`, the item goes off.
    EXPECT_EQ(value("setLaunchAtLogin", EncodableMap{{"enabled", false}}), loginOff);
    EXPECT_FALSE(QFile::exists(autostartPath()));
    ASSERT_EQ(value("setLaunchAtLogin", EncodableMap{{"enabled", true}}), loginOn);
    EXPECT_EQ(value("setLaunchAtLogin", EncodableMap{{"enabled", "true"}}), loginOff);
    EXPECT_FALSE(QFile::exists(autostartPath()));
}

TEST_F(ZivoDesktopTest, AnEntryThatCannotBeWrittenAnswersWhyAndStaysOff) {
    start();
    QDir().mkpath(autostartPath());  // a folder where the entry should go
    const EncodableValue answer = value("setLaunchAtLogin", EncodableMap{{"enabled", true}});
    ASSERT_NE(answer.asMap(), nullptr);
    const EncodableMap& state = *answer.asMap();
    EXPECT_EQ(*state.find(QStringLiteral("supported")), EncodableValue(true));
    EXPECT_EQ(*state.find(QStringLiteral("enabled")), EncodableValue(false));
    const QString* status = state.find(QStringLiteral("status"))->asString();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->startsWith(QStringLiteral("The system couldn’t change the login item: ")))
        << status->toStdString();
    EXPECT_GT(status->size(), LoginState::changeFailedPrefix.size());
    EXPECT_FALSE(trayRow()->isChecked());
}
