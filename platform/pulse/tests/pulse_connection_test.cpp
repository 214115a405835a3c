#include "platform/pulse/pulse_connection.h"

#include "testing/recognition/sound_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace zivo::platform {
namespace {

// Asked of a sound server of the test's own, whose one microphone is a sine
// tone ("mic") beside a silent output with its monitor.
class SoundServerMicrophoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no pulseaudio to run";
        pulseServer_.emplace(server.address());
    }
    void TearDown() override { pulseServer_.reset(); }

    zivo::testing::SoundServer server;
    std::optional<zivo::testing::PulseServerVariable> pulseServer_;
};

TEST_F(SoundServerMicrophoneTest, OnlyASourceThatIsNoOutputsMonitorCounts) {
    EXPECT_TRUE(soundServerHasMicrophone());
    server.pactl({"unload-module", "module-sine-source"});
    ASSERT_TRUE(server.pactl({"list", "short", "sources"}).contains("speakers.monitor"));
    EXPECT_FALSE(soundServerHasMicrophone());
}

TEST_F(SoundServerMicrophoneTest, AServerThatWentAwayHasNoneUntilItIsBack) {
    server.stop();
    EXPECT_FALSE(soundServerHasMicrophone());
    server.start();
    ASSERT_TRUE(server.running());
    EXPECT_TRUE(soundServerHasMicrophone());
}

}  // namespace
}  // namespace zivo::platform
