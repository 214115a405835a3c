/*
 * Drives the desktop-control service through its method channel as the app side would, with the
 * real executor behind it and fakes for the clock, the timers and the app watcher. Each test sets
 * up the environment or the fake apps, calls start() and then sends calls through the `app`
 * channel end. The tests cover which app is reported as frontmost, the refusals that come back
 * from the executor, and calls with arguments of unexpected types.
 */
#include "host/services/desktop_control/service/zivo_desktop_control.h"

#include "channels/desktop_control_channel.h"
#include "engine/binary_messenger.h"
#include "host/services/desktop_control/service/desktop_executor.h"
#include "testing/host_panels/fake_desktop.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;

// The service alone on a messenger, over the executor the host builds and a
// fake app watcher.
class ZivoDesktopControlTest : public ::testing::Test {
protected:
    // Separate from the fixture's construction so that a test can change the environment first.
    // The executor comes before the service, which takes a plain pointer to it.
    void start() {
        executor = std::make_unique<DesktopExecutor>(clock, timers, ownPid, front);
        control = std::make_unique<ZivoDesktopControl>(messenger.hostEnd(),
                                                       DesktopControlParts{executor.get(), &apps, ownPid});
    }

    // Sends a call and waits for its answer, which may come after invokeMethod returns. If none
    // has come when the wait ends, an error response stands in, so that value() fails the test
    // with the method's name.
    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        std::optional<MethodResponse> answer;
        app.invokeMethod(QString::fromLatin1(method), args, [&](const MethodResponse& r) { answer = r; });
        zivo::testing::waitUntil([&] { return answer.has_value(); });
        return answer.value_or(MethodResponse::error(QStringLiteral("test-timeout")));
    }
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }

    static constexpr std::int64_t ownPid = 4242;
    // One time value feeds both the timers and the clock, so the two cannot drift apart.
    platform::FakeTimerSource::Duration now{0};
    platform::FakeTimerSource timers{
        {[this] { return now; }, [this](platform::FakeTimerSource::Duration t) { now = t; }}};
    platform::FakeClock clock{[this] { return now; }, 1741942800000};
    testing::FakeApps apps;
    // No windows here to step aside.
    QObject frontReceiver;
    const ZivoFront front{frontReceiver, {}};
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QString::fromLatin1(channels::desktop_control::kName)};
    // Members are destroyed in reverse order, so the service goes before the executor it points
    // to, and both go before the messenger and the fake apps.
    std::unique_ptr<DesktopExecutor> executor;
    std::unique_ptr<ZivoDesktopControl> control;
};

TEST_F(ZivoDesktopControlTest, FrontmostAppIsTheAppInFrontOrTheLastOther) {
    apps.programs = {{ownPid, "Zivo"}, {100, "firefox"}, {200, "nautilus"}};
    start();
    // Our own app is in front and no other has been seen yet, so there is nothing to report.
    apps.front = ownPid;
    EXPECT_TRUE(value("frontmostApp").isNull());

    // Firefox is remembered when it is activated, before any call asks, and is then reported with
    // `frontmost` false.
    apps.activate(100);
    apps.activate(ownPid);
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", "firefox"}, {"bundle", "firefox"}, {"frontmost", false}}));
    // Only the front app is set here, so it is the call itself that must remember 200. That is why
    // quitting 200 below leaves none and does not bring back Firefox.
    apps.front = 200;
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", "nautilus"}, {"bundle", "nautilus"}, {"frontmost", true}}));
    // Our own app in front and the last other one has quit: none.
    apps.activate(ownPid);
    apps.terminate(200);
    EXPECT_TRUE(value("frontmostApp").isNull());
    // An app whose program cannot be read still counts as another app.
    apps.front = 300;
    EXPECT_EQ(value("frontmostApp"), (EncodableMap{{"name", ""}, {"bundle", ""}, {"frontmost", true}}));
}

TEST_F(ZivoDesktopControlTest, ActionsReachTheExecutor) {
    QTemporaryDir config;
    // Must be set before start(), because the executor works out its workflows folder while it is
    // being built.
    const zivo::testing::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toUtf8());
    start();
    // Each of these actions is refused, so the test opens no folder or page on the machine it runs
    // on.
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "teleport"}}),
              (EncodableMap{{"success", false}, {"message", "That action isn’t supported yet."}}));
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "open_folder"}, {"folder", "Desktop"}}),
              (EncodableMap{{"success", false}, {"message", "That folder is not supported."}}));
    EXPECT_EQ(value("performMacAction", EncodableMap{{"kind", "open_url"}, {"url", "ftp://example.org"}}),
              (EncodableMap{{"success", false}, {"message", "Please use a normal http or https website address."}}));
}

TEST_F(ZivoDesktopControlTest, ArgumentsOfTheWrongKindAreAnswered) {
    start();
    const EncodableValue wrong[] = {EncodableValue(),
                                    EncodableValue(3.5),
                                    EncodableValue(EncodableMap{{"x", true}}),
                                    EncodableValue(EncodableList{1, "a"}),
                                    EncodableValue(true),
                                    EncodableValue("text")};
    // The frontmost query ignores its arguments, and an action that makes no sense is still a
    // successful call, whose map carries the refusal.
    for (const char* method : {"performMacAction", "frontmostApp"}) {
        for (const EncodableValue& args : wrong) {
            SCOPED_TRACE(method);
            EXPECT_TRUE(call(method, args).isSuccess());
        }
    }
}

}  // namespace
}  // namespace zivo::host
