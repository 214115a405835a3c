/*
 * Drives StatusPermissionGate against a permission service played by the test at the other end of
 * an in-process messenger. The service answers from one JSON value, so a test changes that value
 * and then causes a new read, by advancing the fake timer or by sending the host's "changed"
 * event. Counters of calls and of listener notices show whether the gate reads again and passes
 * the news on. The rule behind the decision is tested separately on plain JSON.
 */
#include "app/home/status_permission_gate.h"

#include "app/assistant/voice_channel_host.h"
#include "channels/permissions_channel.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

using namespace std::chrono_literals;

// Automation and mail are deliberately not granted here, so a gate that lets this through also
// shows that it does not require them.
Json allGranted() {
    return Json::parse(R"({"microphone": "granted", "speech": "granted", "accessibility": "granted",
                           "notifications": "granted", "automation": "denied", "mail": "notDetermined",
                           "location": {"kind": "applications", "path": "/opt/Zivo"}})");
}

// The host's permission service, answering `status` from `status` (null: no
// answer; not set: not implemented).
class PermissionGateTest : public ::testing::Test {
protected:
    PermissionGateTest() {
        zivo::testing::ensureQtApp();
        host.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            // Counted before the method is looked at, so a call that gets no proper answer counts
            // too.
            ++statusReads;
            if (call.method != u"status" || !status) return result->notImplemented();
            result->success(assistant::encodableOf(*status));
        });
        gate.setListener([this] { ++told; });
    }

    // The host and the gate use opposite ends of this messenger, so it is declared first and
    // outlives both.
    engine::BinaryMessenger messenger;
    engine::MethodChannel host{messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName)};
    platform::FakeTimerSource timers;
    StatusPermissionGate gate{messenger.appEnd(), timers};
    std::optional<Json> status;
    int statusReads = 0;
    int told = 0;
};

TEST_F(PermissionGateTest, AHostWithoutTheServiceNeverGates) {
    // No status is set, so the host replies "not implemented". That must open the gate, leave no
    // snapshot and tell nobody.
    EXPECT_FALSE(zivo::testing::runTask(gate.start()));
    EXPECT_FALSE(gate.snapshot());
    EXPECT_EQ(told, 0);
}

TEST_F(PermissionGateTest, EverythingGrantedInItsPlaceLetsThrough) {
    status = allGranted();
    EXPECT_FALSE(zivo::testing::runTask(gate.start()));
    ASSERT_TRUE(gate.snapshot());
    EXPECT_EQ(gate.snapshot()->microphone, QStringLiteral("granted"));
    // Not gated: nothing polls.
    timers.advance(5s);
    // Lets a poll that should not exist reach the handler, so that it would show in the count; the
    // single read is the one made by start().
    zivo::testing::drainEvents();
    EXPECT_EQ(statusReads, 1);
}

TEST_F(PermissionGateTest, AMissingPermissionGatesAndPollsUntilDisposed) {
    status = allGranted();
    (*status)["speech"] = "denied";
    EXPECT_TRUE(zivo::testing::runTask(gate.start()));
    EXPECT_EQ(gate.snapshot()->speech, QStringLiteral("denied"));
    // Taken after start(), which may have told the listener already; only notices from the poll
    // should count.
    const int before = told;
    (*status)["speech"] = "granted";
    timers.advance(1s);
    // The answer travels over the event loop, so the new state is awaited and not expected right
    // after the timer moves.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return gate.snapshot()->speech == u"granted"; }));
    EXPECT_GT(told, before);

    gate.dispose();
    // A new baseline after disposal. Five seconds is well beyond the one second that was enough
    // for a poll above.
    const int reads = statusReads;
    timers.advance(5s);
    zivo::testing::drainEvents();
    EXPECT_EQ(statusReads, reads);
}

TEST_F(PermissionGateTest, TheHostsChangedEventReadsTheStatusAgain) {
    status = allGranted();
    zivo::testing::runTask(gate.start());
    (*status)["microphone"] = "denied";
    // The fake timer is not advanced in this test, so the second read can only come from this
    // event.
    host.invokeMethod(QStringLiteral("changed"));
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return gate.snapshot()->microphone == u"denied"; }));
}

TEST(PermissionRulesTest, RequiredPermissionsAndThePlaceDecide) {
    Json status = allGranted();
    EXPECT_TRUE(permissionsLetThrough(status));
    status["automation"] = "denied";
    // A status without a location passes: a place that is not reported does not hold the gate.
    status.erase("location");
    EXPECT_TRUE(permissionsLetThrough(status));
    status["location"] = Json{{"kind", "translocated"}};
    EXPECT_FALSE(permissionsLetThrough(status));
    // The edits add up, as status is not reset between the checks. The last decision sees an
    // unknown place and a missing notifications entry together.
    status["location"] = Json{{"kind", "unknown"}};
    status.erase("notifications");
    EXPECT_FALSE(permissionsLetThrough(status));
    // JSON that is not a map reads as "unknown" and does not throw.
    EXPECT_EQ(permissionStatesOf(Json::array()).accessibility, QStringLiteral("unknown"));
}

}  // namespace
}  // namespace zivo::home
