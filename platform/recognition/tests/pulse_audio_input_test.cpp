/*
 * Runs PulseAudioInput against a private sound server whose microphone plays a tone. The fixture
 * points the client at that server, installs a tap that checks each buffer's shape and counts the
 * loud ones, and counts configuration changes. The tests then start and stop the input, or take
 * the server away and bring it back, and watch those counters.
 */
#include "platform/recognition/pulse_audio_input.h"

#include "testing/qt/qt_test_support.h"
#include "testing/recognition/sound_server.h"

#include <gtest/gtest.h>

#include <optional>

#include <atomic>
#include <cmath>

namespace zivo::platform {
namespace {

using zivo::testing::waitUntil;
using namespace std::chrono_literals;

// The listening microphone against a sound server of the test's own, whose
// microphone hears a sine tone.
class PulseAudioInputTest : public ::testing::Test {
protected:
    // The tap and the change callback are in place before any test calls start(). On a machine
    // without the server the tests are skipped, not failed.
    void SetUp() override {
        zivo::testing::ensureQtApp();
        if (!server.running()) GTEST_SKIP() << "no pulseaudio to run";
        pulseServer_.emplace(server.address());
        input.installTap(1024, [this](const AudioBuffer& buffer) {
            if (buffer.sampleRate != 48000 || buffer.channels != 1 || buffer.frames != 1024 ||
                buffer.samples.size() != 1024)
                malformed = true;
            double sum = 0;
            for (const float sample : buffer.samples) sum += double(sample) * sample;
            // Root mean square over the buffer: silence stays under the threshold, so a stream of
            // empty buffers does not count as hearing the tone.
            if (std::sqrt(sum / 1024) > 0.01) ++heard;
        });
        input.onConfigurationChange([this] { ++changes; });
    }
    void TearDown() override {
        // Stopped here and not left to the destructor: the tap writes to heard and malformed,
        // which are declared after input and so are destroyed before it.
        input.stop();
        pulseServer_.reset();
    }
    // Whether buffers of the tone arrive from now on.
    bool hearsTheTone() {
        // Counts from the present value, so buffers from before a restart cannot satisfy it. Five
        // buffers of 1024 frames at 48 kHz are about a tenth of a second.
        const int before = heard;
        return waitUntil([&] { return heard >= before + 5; });
    }

    zivo::testing::SoundServer server;
    std::optional<zivo::testing::PulseServerVariable> pulseServer_;
    PulseAudioInput input;
    std::atomic<int> heard = 0;
    std::atomic<bool> malformed = false;
    int changes = 0;
};

TEST_F(PulseAudioInputTest, ItHearsTheServersMicrophoneInBuffersOfTheTapsSize) {
    EXPECT_EQ(input.format().sampleRate, 48000);
    EXPECT_EQ(input.format().channels, 1);
    ASSERT_EQ(input.start(), std::nullopt);
    EXPECT_TRUE(input.running());
    EXPECT_TRUE(hearsTheTone());
    EXPECT_FALSE(malformed);
    input.stop();
    EXPECT_FALSE(input.running());
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseAudioInputTest, ALostServerIsAChangeAndARestartedOneIsFoundAgain) {
    ASSERT_EQ(input.start(), std::nullopt);
    ASSERT_TRUE(hearsTheTone());
    server.stop();
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    // With the server gone, start() returns a reason and leaves the input stopped. Neither this
    // failure nor the later successful start may count as a change, which the last check confirms.
    EXPECT_TRUE(input.start().has_value());
    EXPECT_FALSE(input.running());
    server.start();
    ASSERT_TRUE(server.running());
    ASSERT_EQ(input.start(), std::nullopt);
    EXPECT_TRUE(hearsTheTone());
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace zivo::platform
