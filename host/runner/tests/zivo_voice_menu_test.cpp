/*
 * Follows the voice service through `zivo/voice` to the status icon and the HUD on a fake clock.
 * The app's calls change the voice state, the state callback tells the menu bar, and iconChoice()
 * shows the result. startWithEvents() comes first in each test, so the host is running and the
 * events it sends are answered; wait() then moves time on so that a flash or tick can run out.
 */
#include "host/runner/tests/host_test_support.h"
#include "platform/timers/scheduler.h"

#include <gtest/gtest.h>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

// The voice service as the host wires it to the status menu.
class ZivoVoiceTest : public ::testing::Test, public HostFixture {
protected:
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = app.call(QStringLiteral("zivo/voice"), QString::fromLatin1(method), args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
    // Starts the host with the app answering the voice's events.
    void startWithEvents() {
        start();
        events = std::make_unique<zivo::engine::MethodChannel>(*app.messenger, QStringLiteral("zivo/voice"));
        events->setMethodCallHandler(
            [](const zivo::engine::MethodCall&, std::unique_ptr<zivo::engine::MethodResult> r) { r->success(); });
    }
    ZivoVoice& voice() { return hostServices->voice(); }
    // Moves the fake clock on by whole steps, firing what falls due.
    void wait(double seconds) {
        timers.advance(zivo::platform::delaySeconds(seconds));
        // Firing a timer may queue further deliveries; settle() lets them finish before the test
        // looks at the state.
        settle();
    }

    std::unique_ptr<zivo::engine::MethodChannel> events;
};

}  // namespace

TEST_F(ZivoVoiceTest, TheStatusMenuFollowsTheState) {
    startWithEvents();
    ZivoMenuBar& bar = hostServices->menuBar();
    using status_icon::Symbol;
    EXPECT_EQ(bar.iconChoice().symbol, Symbol::idleBars);
    ASSERT_TRUE(value("start", EncodableMap{{"mode", "talk"}}).isNull());
    EXPECT_EQ(bar.iconChoice().symbol, Symbol::activeBars);
    // A pause in a conversation hands the turn over: the voice waits for a reply and the icon
    // shows work rather than listening.
    ASSERT_TRUE(value("pause").isNull());
    EXPECT_TRUE(voice().state().waitingForReply);
    EXPECT_EQ(bar.iconChoice().symbol, Symbol::working);

    ASSERT_TRUE(value("setMemory", EncodableMap{{"state", "on"}}).isNull());
    EXPECT_TRUE(bar.iconChoice().memoryDot);
    ASSERT_TRUE(value("stop").isNull());
    // Stopping ends the session but not the memory state, so the dot stays on over the idle bars.
    EXPECT_EQ(bar.iconChoice(), (status_icon::Choice{Symbol::idleBars, true}));
}

TEST_F(ZivoVoiceTest, ChimeFlashesAndTicksTheStatusIconOnlyOnSuccess) {
    startWithEvents();
    int changes = 0;
    // The callback already installed is copied into the new one and called from it, so counting
    // the changes does not cut the menu bar off from them.
    voice().setOnStateChange([&changes, menu = voice().onStateChange()] {
        ++changes;
        menu();
    });
    wait(10);
    ASSERT_TRUE(value("chime", false).isNull());
    EXPECT_EQ(voice().state().succeededUntil, 0);
    EXPECT_FALSE(voiceParts.hud.flashSuccess);
    // A failed chime flashes the HUD for 1.5 seconds but sets no tick and reports no state change.
    // The ten seconds waited are the difference between this base and the 1741942800 used below.
    EXPECT_DOUBLE_EQ(voiceParts.hud.flashUntil, 1741942810.0 + 1.5);
    EXPECT_EQ(changes, 0);

    // Anything but a Bool counts as success.
    for (const EncodableValue& args : {EncodableValue(), EncodableValue("false"), EncodableValue(0)}) {
        changes = 0;
        ASSERT_TRUE(value("chime", args).isNull());
        const double now = clock.uptime();
        // With an uptime of 10 the tick lasts until 11.2. The wait of 1.25 passes that point,
        // which brings the second state change and the idle icon back.
        EXPECT_DOUBLE_EQ(voice().state().succeededUntil, now + 1.2);
        EXPECT_TRUE(voiceParts.hud.flashSuccess);
        EXPECT_DOUBLE_EQ(voiceParts.hud.flashUntil, 1741942800.0 + now + 1.2);
        EXPECT_EQ(hostServices->menuBar().iconChoice().symbol, status_icon::Symbol::finished);
        EXPECT_EQ(changes, 1);
        wait(1.25);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(hostServices->menuBar().iconChoice().symbol, status_icon::Symbol::idleBars);
    }
    // Each chime stops the one before and plays its own tone: the pop is the shorter.
    EXPECT_EQ(chimed->plays, 4);
    EXPECT_EQ(chimed->stops, 4);
    // 5760 samples at 48000 a second last 0.12 seconds, counted as one channel. The last chime
    // played was a success.
    EXPECT_EQ(chimed->samples.size(), 5760u);
    EXPECT_EQ(chimed->sampleRate, 48000);
}
