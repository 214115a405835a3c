/*
 * Runs a real gate and panel against a scripted host: the fixture answers the permission channel
 * from an editable status map, the gate reads that map, and the panel rebuilds its widgets from
 * the gate. Tests change the map, advance the fake timers or click buttons, then look the widgets
 * up again by object name. Host answers arrive through the event loop, so a result that depends on
 * one has to be waited for.
 */
#include "app/permissions/views/permissions_panel.h"

#include "app/host_link/voice_channel_host.h"
#include "app/permissions/permission_gate.h"
#include "channels/permissions_channel.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zivo::permissions {
namespace {

using namespace std::chrono_literals;

class PermissionsPanelTest : public ::testing::Test {
protected:
    // `status` is read when the call arrives, so a test changes what the next read reports by
    // editing the map. Other methods are recorded and succeed with a null answer.
    PermissionsPanelTest() {
        host.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            calls.push_back(call.method);
            result->success(assistant::encodableOf(call.method == u"status" ? status : Json()));
        });
    }

    // A missing label gives an empty string, so a wrong key fails the comparison instead of
    // crashing.
    QString text(const char* key) const {
        const auto* label = panel.findChild<QLabel*>(QString::fromLatin1(key));
        return label ? label->property("plain").toString() : QString();
    }

    // Declaration order matters: the messenger comes before the host and gate that use its ends,
    // and the gate before the panel that keeps a reference to it.
    engine::BinaryMessenger messenger;
    engine::MethodChannel host{messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName)};
    platform::FakeTimerSource timers;
    PermissionGate gate{messenger.appEnd(), timers};
    // Mail has no entry, and the first test expects no Allow button for it.
    Json status = Json{{"microphone", "denied"},     {"speech", "denied"},     {"accessibility", "notDetermined"},
                       {"notifications", "granted"}, {"automation", "denied"}, {"ax", {{"trusted", false}}}};
    std::vector<QString> calls;
    int done = 0, skipped = 0;
    PermissionsPanel panel{gate, [this] { ++done; }, [this] { ++skipped; }};
};

TEST_F(PermissionsPanelTest, TheChecklistWaitsForTheUserEvenWhenEverythingIsGranted) {
    ASSERT_TRUE(zivo::testing::runTask(gate.start(FeaturesOn{true})));
    EXPECT_EQ(text("permissions-title"), QStringLiteral("Zivo needs your OK"));
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("permission-allow-speech")));
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("permission-allow-speech"))->text(),
              QStringLiteral("Open Settings"));
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("permission-allow-mail")));

    // "Already on?" turns Accessibility's Allow into Repair with its help.
    panel.findChild<QPushButton*>(QStringLiteral("permission-already-on"))->click();
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("permission-repair-accessibility")));
    EXPECT_EQ(text("accessibility-repair"),
              QStringLiteral("Tap Repair. Or remove Zivo from the list with −, then tap Allow."));

    // The same button reports a skip while required permissions are missing and done once they are
    // granted.
    panel.findChild<QPushButton*>(QStringLiteral("permissions-continue"))->click();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(done, 0);

    // Automation stays denied: it is not required, so the title can still turn to "All set!".
    status["microphone"] = "granted";
    status["speech"] = "granted";
    status["accessibility"] = "granted";
    timers.advance(1s);
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return text("permissions-title") == u"All set!"; }));
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("permission-ok-accessibility")));
    EXPECT_FALSE(panel.findChild<QLabel*>(QStringLiteral("permissions-note")));
    // Granting everything does not lift the gate by itself; the click below is what reports done.
    EXPECT_TRUE(gate.gated());
    panel.findChild<QPushButton*>(QStringLiteral("permissions-continue"))->click();
    EXPECT_EQ(done, 1);
}

// A computer without a microphone has nothing to grant: the row says so and
// offers no button; the checklist does not hold the user for it.
TEST_F(PermissionsPanelTest, AMissingMicrophoneIsSaidNotOffered) {
    // Set before start, so that its status read already sees it. Speech and accessibility stay
    // ungranted, yet start answers false here.
    status["microphone"] = "noDevice";
    EXPECT_FALSE(zivo::testing::runTask(gate.start(FeaturesOn{true})));
    EXPECT_EQ(text("permission-text-microphone"),
              QStringLiteral("No microphone was found. Plug one in to talk to Zivo."));
    EXPECT_EQ(text("permission-none-microphone"), QStringLiteral("Not found"));
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("permission-allow-microphone")));
}

TEST_F(PermissionsPanelTest, EveryActionIsDisabledWhileOneRuns) {
    ASSERT_TRUE(zivo::testing::runTask(gate.start(FeaturesOn{true})));
    // The host answers on the event loop: the click leaves the action running.
    panel.findChild<QPushButton*>(QStringLiteral("permission-allow-automation"))->click();
    // Shows the action is still in flight; without it the checks below would not prove anything
    // about the busy state.
    ASSERT_TRUE(gate.busy());
    for (const char* key :
         {"permission-allow-speech", "permission-allow-automation", "permission-allow-accessibility"}) {
        EXPECT_FALSE(panel.findChild<QPushButton*>(QString::fromLatin1(key))->isEnabled()) << key;
    }
    // The gate clears busy first and tells the panel once the status read
    // that follows has answered, so the panel's buttons are what to wait for.
    ASSERT_TRUE(zivo::testing::waitUntil(
        [&] { return panel.findChild<QPushButton*>(QStringLiteral("permission-allow-speech"))->isEnabled(); }));
    EXPECT_FALSE(gate.busy());
    EXPECT_EQ(calls.back(), QStringLiteral("status"));
}

}  // namespace
}  // namespace zivo::permissions
