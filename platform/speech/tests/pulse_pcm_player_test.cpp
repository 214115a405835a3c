/*
 * Plays tones through the PulseAudio player against a sound server run by the test, so playback
 * takes real time and the tests wait on the event loop. The player's callbacks fill `heard`,
 * `finished` and `done`. An empty `done` can mean success or no answer yet, so `finished` has to
 * be checked first.
 */
#include "platform/speech/pulse_pcm_player.h"

#include "testing/qt/qt_test_support.h"
#include "testing/recognition/sound_server.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <numbers>

namespace zivo::platform {
namespace {

using zivo::testing::pumpFor;
using zivo::testing::waitUntil;
using namespace std::chrono_literals;

// `seconds` of a 440 Hz tone at 24 kHz.
std::vector<std::int16_t> tone(double seconds) {
    std::vector<std::int16_t> samples(std::size_t(seconds * 24000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 24000));
    return samples;
}

// Replies' audio against a sound server of the test's own with a silent output.
class PulsePcmPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zivo::testing::ensureQtApp();
        // The skip leaves SetUp here, so the address of a server that is not running is never
        // read.
        if (!server.running()) GTEST_SKIP() << "no pulseaudio to run";
        pulseServer_.emplace(server.address());
    }
    void TearDown() override {
        // Also runs after a skip, when `pulseServer_` is still empty and resetting it does
        // nothing.
        player.stop();
        pulseServer_.reset();
    }
    void play(double seconds) {
        // Clears the last play's results; otherwise `finishes` would return at once on an old
        // `finished`.
        done.reset();
        finished = false;
        heard = 0ms;
        player.play(
            tone(seconds), 24000, [this](std::chrono::milliseconds at) { heard = at; },
            [this](std::optional<QString> error) {
                finished = true;
                done = std::move(error);
            });
    }
    bool finishes() {
        return waitUntil([&] { return finished; }, 10s);
    }

    zivo::testing::SoundServer server;
    std::optional<zivo::testing::PulseServerVariable> pulseServer_;
    PulsePcmPlayer player;
    bool finished = false;
    std::optional<QString> done;
    std::chrono::milliseconds heard{0};
};

TEST_F(PulsePcmPlayerTest, ABufferPlaysToItsEndWithItsProgress) {
    play(0.3);
    ASSERT_TRUE(finishes());
    EXPECT_EQ(done, std::nullopt);
    EXPECT_EQ(heard, 300ms);
}

TEST_F(PulsePcmPlayerTest, StoppedItEndsWithoutAnAnswer) {
    play(2);
    // Waits for some progress, so that the stop meets a play that is under way.
    ASSERT_TRUE(waitUntil([&] { return heard > 0ms; }));
    player.stop();
    pumpFor(300ms);
    EXPECT_FALSE(finished);
}

TEST_F(PulsePcmPlayerTest, WithoutItsServerItFailsAndPlaysAgainOnceTheServerIsBack) {
    // Gone while playing: the line ends instead of waiting for ever.
    play(3);
    ASSERT_TRUE(waitUntil([&] { return heard > 0ms; }));
    server.stop();
    EXPECT_TRUE(finishes());

    play(0.3);
    ASSERT_TRUE(finishes());
    EXPECT_EQ(done, QStringLiteral("no audio output"));

    // The test keeps the same player and does not set the address again, so the player has to find
    // the returned server by itself.
    server.start();
    ASSERT_TRUE(server.running());
    play(0.3);
    ASSERT_TRUE(finishes());
    EXPECT_EQ(done, std::nullopt);
    EXPECT_EQ(heard, 300ms);
}

}  // namespace
}  // namespace zivo::platform
