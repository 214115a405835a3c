/*
 * Drives PulseEchoCanceller against a private sound server and checks the effect from outside, by
 * listing the server's modules, sources and sinks with pactl. setWanted() returns nothing on
 * success and a reason otherwise. The tests cover switching on and off, a module left over from
 * before, the setting that forbids it, and a server that is away or restarts in between.
 */
#include "platform/recognition/pulse_echo_canceller.h"

#include "testing/recognition/sound_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace zivo::platform {
namespace {

// The canceller against a sound server of the test's own.
class PulseEchoCancellerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no pulseaudio to run";
        pulseServer_.emplace(server.address());
    }
    void TearDown() override { pulseServer_.reset(); }
    // Counts the module's name in the server's own list, so it also sees modules this canceller
    // did not load.
    int cancellers() const { return int(server.pactl({"list", "short", "modules"}).count("module-echo-cancel")); }
    QString sources() const { return server.pactl({"list", "short", "sources"}); }
    QString sinks() const { return server.pactl({"list", "short", "sinks"}); }

    zivo::testing::SoundServer server;
    std::optional<zivo::testing::PulseServerVariable> pulseServer_;
};

TEST_F(PulseEchoCancellerTest, SwitchedOnItOffersItsOwnSourceAndSinkUntilSwitchedOff) {
    PulseEchoCanceller canceller;
    EXPECT_FALSE(canceller.active());
    EXPECT_EQ(canceller.setWanted(true), std::nullopt);
    EXPECT_TRUE(canceller.active());
    EXPECT_EQ(canceller.source(), QByteArray("zivo_echo_source"));
    EXPECT_EQ(canceller.sink(), QByteArray("zivo_echo_sink"));
    EXPECT_TRUE(sources().contains("zivo_echo_source"));
    EXPECT_TRUE(sinks().contains("zivo_echo_sink"));
    EXPECT_EQ(canceller.setWanted(true), std::nullopt);  // already on: nothing more is loaded
    EXPECT_EQ(cancellers(), 1);
    EXPECT_EQ(canceller.setWanted(false), std::nullopt);
    EXPECT_FALSE(canceller.active());
    EXPECT_TRUE(canceller.source().isEmpty());
    EXPECT_EQ(cancellers(), 0);
}

TEST_F(PulseEchoCancellerTest, OneLeftByAnEarlierRunIsReplacedAndTheLastGoesWithTheCanceller) {
    // Loaded by hand under the same names the canceller uses, as a run that ended without
    // unloading would leave it.
    server.pactl({"load-module", "module-echo-cancel", "source_name=zivo_echo_source", "sink_name=zivo_echo_sink"});
    ASSERT_EQ(cancellers(), 1);
    {
        // The inner scope ends without setWanted(false), so the count of zero after it shows that
        // the destructor unloads the module.
        PulseEchoCanceller canceller;
        EXPECT_EQ(canceller.setWanted(true), std::nullopt);
        EXPECT_EQ(cancellers(), 1);
        // A second module would add a second source, so one entry shows that the old one was
        // replaced and not joined.
        EXPECT_EQ(int(sources().count("zivo_echo_source")), 1);
    }
    EXPECT_EQ(cancellers(), 0);
}

TEST_F(PulseEchoCancellerTest, OneTurnedOffInTheSettingsLoadsNothing) {
    PulseEchoCanceller off(false);
    EXPECT_EQ(off.setWanted(true), QStringLiteral("echo cancellation is turned off in the settings"));
    EXPECT_FALSE(off.active());
    // Being refused by the setting gives a reason to the caller but is not kept as a failure. The
    // same holds for an unreachable server in the next test.
    EXPECT_EQ(off.failure(), std::nullopt);
    EXPECT_EQ(cancellers(), 0);
}

TEST_F(PulseEchoCancellerTest, AServerThatWasAwayIsAskedAgainOnceItIsBack) {
    // Replaces the address set by the fixture with a socket that does not exist, so the first
    // attempt finds no server.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zivo-test-native");
    PulseEchoCanceller canceller;
    ASSERT_TRUE(canceller.setWanted(true).has_value());
    EXPECT_FALSE(canceller.active());
    EXPECT_EQ(canceller.failure(), std::nullopt);
    qputenv("PULSE_SERVER", server.address().toUtf8());
    // The same object is asked again: the earlier refusal must not be remembered, or echo
    // cancellation would stay off until a new canceller was made.
    EXPECT_EQ(canceller.setWanted(true), std::nullopt);
    EXPECT_TRUE(canceller.active());
    EXPECT_EQ(cancellers(), 1);
}

TEST_F(PulseEchoCancellerTest, AfterTheServerRestartedItUnloadsOnlyItsOwn) {
    PulseEchoCanceller canceller;
    ASSERT_EQ(canceller.setWanted(true), std::nullopt);
    server.stop();
    server.start();
    ASSERT_TRUE(server.running());
    // The restarted server gives the next module the index the canceller had.
    server.pactl({"load-module", "module-null-sink", "sink_name=other"});
    ASSERT_TRUE(sinks().contains("other"));
    EXPECT_EQ(canceller.setWanted(false), std::nullopt);
    EXPECT_FALSE(canceller.active());
    EXPECT_TRUE(sinks().contains("other"));
    // And loads afresh when asked again.
    EXPECT_EQ(canceller.setWanted(true), std::nullopt);
    // One module, so the state kept from before the restart neither blocked the new load nor
    // doubled it.
    EXPECT_EQ(cancellers(), 1);
}

}  // namespace
}  // namespace zivo::platform
