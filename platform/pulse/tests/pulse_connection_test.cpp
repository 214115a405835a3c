#include "platform/pulse/pulse_connection.h"

#include "testing/recognition/sound_server.h"

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

// Asked of a sound server of the test's own, whose one microphone is a sine
// tone ("mic") beside a silent output with its monitor.
class SoundServerMicrophoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no pulseaudio to run";
        saved_ = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", server.address().toUtf8());
    }
    void TearDown() override {
        if (saved_.isEmpty()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", saved_);
        }
    }

    zivo::testing::SoundServer server;
    QByteArray saved_;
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
