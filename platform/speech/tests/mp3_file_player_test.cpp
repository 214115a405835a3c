/*
 * Plays MP3 data from memory into a fake output that keeps the decoded blocks and lets the test
 * decide when each is heard. The clips are encoded on the spot with LAME, so no audio file is
 * needed. `play` says whether playback began; after that the result comes through one of two
 * handlers, which the fixture counts and collects. Looping on `hearNext` until it returns false
 * plays out the rest.
 */
#include "platform/speech/mp3_file_player.h"

#include "platform/speech/mp3_decoder.h"
#include "testing/speech/fake_pcm_output.h"

#include <gtest/gtest.h>

#include <lame/lame.h>

#include <QStringList>

#include <cmath>
#include <numbers>

namespace zivo::platform {
namespace {

// `seconds` of a 440 Hz tone at half scale, encoded as MP3 here and now.
QByteArray toneMp3(double seconds, int rate = 24000) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    lame_init_params(lame);
    std::vector<short> pcm(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = short(16000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    // LAME's worst case is 1.25 bytes a sample plus 7200, so two bytes a sample is ample: half a
    // second is 12000 samples, needs at most 22200 bytes and gets 31200.
    std::vector<unsigned char> out(pcm.size() * 2 + 7200);
    int size = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
    // The encoder holds back its last samples. The flush writes them behind the bytes already
    // there, so both the pointer and the room left move on by `size`.
    size += lame_encode_flush(lame, out.data() + size, int(out.size()) - size);
    lame_close(lame);
    return QByteArray(reinterpret_cast<const char*>(out.data()), size);
}

class Mp3FilePlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakePcmOutput::State> output = std::make_shared<FakePcmOutput::State>();
    Mp3FilePlayer player{[this] { return std::make_unique<FakePcmOutput>(output); }};
    int finished = 0;
    QStringList decodeErrors;
    FilePlayer::Handlers handlers() {
        return {[this] { ++finished; }, [this](const QString& error) { decodeErrors << error; }};
    }
};

TEST_F(Mp3FilePlayerTest, PlaysAToneWithAMeterThatMoves) {
    ASSERT_TRUE(player.play(toneMp3(0.5), handlers()));
    EXPECT_EQ(output->starts, std::vector<int>{24000});
    std::size_t samples = 0;
    for (const auto& block : output->blocks) samples += block.size();
    // Half a second at 24000 Hz is 12000 samples; the margin of a tenth of a second takes in the
    // padding that MP3 encoding adds.
    EXPECT_NEAR(double(samples), 12000, 2400) << "about half a second decoded";
    EXPECT_TRUE(player.playing());
    // Past the encoder's silent start the meter reads the tone: about -9 dB.
    output->hearNext();
    output->hearNext();
    ASSERT_TRUE(player.averagePower());
    // A sine's mean level is its peak over the square root of two: 16000 / 32768 / 1.414 is about
    // 0.345, or -9.2 dB.
    EXPECT_GT(*player.averagePower(), -20);
    EXPECT_LT(*player.averagePower(), 0);
    while (output->hearNext()) {
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(decodeErrors.isEmpty());
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(player.averagePower());
}

TEST_F(Mp3FilePlayerTest, DataThatBreaksMidPlayPlaysWhatCameThenReports) {
    QByteArray mp3 = toneMp3(1.0);
    const qsizetype half = mp3.size() / 2;
    // Overwrites the second half in place, so the length stays the same and the first half can
    // still be decoded.
    for (qsizetype i = half; i < mp3.size(); ++i) mp3[i] = char(i * 37);
    ASSERT_TRUE(player.play(mp3, handlers()));
    std::size_t samples = 0;
    for (const auto& block : output->blocks) samples += block.size();
    // The whole second would be 24000 samples, so the intact half gives about 12000; the bounds
    // allow 6000 either way.
    EXPECT_GT(samples, 6000u);
    EXPECT_LT(samples, 18000u);
    while (output->hearNext()) {
    }
    // A broken play ends with one decode error and must not count as finished too.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(decodeErrors.size(), 1);
}

TEST_F(Mp3FilePlayerTest, RefusesWhatItCannotPlay) {
    EXPECT_FALSE(player.play("{\"error\": \"not audio\"}", handlers()));
    EXPECT_FALSE(player.play(QByteArray(), handlers()));
    // Bad data must be turned down before the output is ever started.
    EXPECT_TRUE(output->starts.empty());
    output->refuse = true;  // no audio device
    EXPECT_FALSE(player.play(toneMp3(0.2), handlers()));
    EXPECT_FALSE(player.playing());
}

TEST_F(Mp3FilePlayerTest, StopEndsWithoutAHandler) {
    ASSERT_TRUE(player.play(toneMp3(0.3), handlers()));
    player.stop();
    EXPECT_EQ(output->stops, 1);
    while (output->hearNext()) {
    }
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(decodeErrors.isEmpty());
}

}  // namespace
}  // namespace zivo::platform
