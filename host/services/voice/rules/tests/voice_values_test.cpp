/*
 * Pins down the small value rules of the voice service with worked numbers: confidence averaging,
 * retry limits, the gap buffer, input levels and character counting. Each test calls the rule
 * directly and passes any time in as a plain number, so no clock, microphone or recogniser is
 * involved. The retry and buffer objects keep state between calls, so the order of the lines
 * inside those tests matters. Expected values sit on or just beside a limit wherever the rule has
 * one.
 */
#include "host/services/voice/rules/characters.h"
#include "host/services/voice/rules/gap_buffer.h"
#include "host/services/voice/rules/input_level.h"
#include "host/services/voice/rules/listen_retry.h"
#include "host/services/voice/rules/microphone_retry.h"
#include "host/services/voice/rules/utterance.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zivo::host::voice {
namespace {

TEST(UtteranceConfidence, IsTheMeanOfThePositiveValues) {
    EXPECT_EQ(ZivoUtterance::confidence({}), std::nullopt);
    // Without a positive value there is nothing to divide by, so the answer is nullopt and not a
    // confidence of 0.
    EXPECT_EQ(ZivoUtterance::confidence({0.0f, 0.0f, -1.0f}), std::nullopt);
    EXPECT_DOUBLE_EQ(*ZivoUtterance::confidence({0.5f, 0.0f, 1.0f}), 0.75);
    // Summed as the recogniser's 32-bit values, then divided as 64-bit.
    EXPECT_EQ(*ZivoUtterance::confidence({0.1f, 0.2f}), static_cast<double>(0.1f + 0.2f) / 2);
}

TEST(ListenRetry, GrantsSixInAnyMinute) {
    ZivoListenRetry retry;
    // The grants fall at 100 to 105, one second apart, and use up the allowance.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(retry.allow(100 + i)) << i;
    EXPECT_FALSE(retry.allow(110));
    EXPECT_FALSE(retry.allow(159.9));
    // At 159.9 the first grant is 59.9 s old and still counts; at 160 it no longer does. The
    // refused tries cannot have been recorded, or this one would be refused as well.
    EXPECT_TRUE(retry.allow(160));  // 60 s after the first grant
    // The grant at 101 is only 59.5 s old here, so the minute is full again.
    EXPECT_FALSE(retry.allow(160.5));
    EXPECT_EQ(retry.recent.size(), 6u);
}

TEST(MicrophoneRetry, WaitsLongerAfterEachFailureUpToFourSeconds) {
    // The two huge counts check that the wait stays at the cap however long the failures go on,
    // with no overflow from repeated doubling.
    const struct {
        int failures;
        double wait;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {50, 4}, {1 << 30, 4}};
    for (const auto& c : cases) EXPECT_EQ(ZivoMicrophoneRetry::delay(c.failures), c.wait) << c.failures;
}

TEST(MicrophoneRetry, AStartEndsTheFailuresAndSaysWhetherThereWereAny) {
    ZivoMicrophoneRetry retry;
    EXPECT_FALSE(retry.started());
    EXPECT_EQ(retry.failed(), 1);
    EXPECT_EQ(retry.failed(), 2);
    EXPECT_EQ(retry.failed(), 4);
    EXPECT_TRUE(retry.started());
    EXPECT_FALSE(retry.started());
    // Away again: the waits start short again.
    EXPECT_EQ(retry.failed(), 1);
    EXPECT_EQ(retry.failures, 1);
}

TEST(GapBuffer, KeepsTheNewestFramesUpToItsLimit) {
    ZivoGapBuffer<int> gap(144000);
    // 144000 / 4800 leaves room for 30 items, so of 0 to 99 only 70 to 99 remain.
    for (int i = 0; i < 100; ++i) gap.append(i, 4800);
    EXPECT_EQ(gap.frames(), 144000);
    std::vector<int> expected(30);
    std::iota(expected.begin(), expected.end(), 70);
    EXPECT_EQ(gap.take(), expected);
    EXPECT_TRUE(gap.empty());
    EXPECT_EQ(gap.frames(), 0);
    EXPECT_TRUE(gap.take().empty());
}

TEST(GapBuffer, DropsAnItemLargerThanTheLimit) {
    ZivoGapBuffer<int> gap(1000);
    gap.append(1, 600);
    // 1500 frames can never fit in 1000, and the earlier 600 go with them: the buffer ends up
    // empty.
    gap.append(2, 1500);
    EXPECT_EQ(gap.frames(), 0);
    EXPECT_TRUE(gap.take().empty());
    // 400 + 600 meets the limit exactly, and both items stay.
    gap.append(3, 400);
    gap.append(4, 600);
    EXPECT_EQ(gap.frames(), 1000);
    EXPECT_EQ(gap.take(), (std::vector<int>{3, 4}));
}

TEST(CaptureLevel, IsTheRmsOfEveryEighthSampleTimesTenCapped) {
    EXPECT_EQ(captureLevel({}), std::nullopt);
    std::vector<float> samples(1024, 0.0f);
    EXPECT_EQ(captureLevel(samples), 0.0);
    // Only indices 0, 8, 16 … count: a loud sample in between is not heard.
    samples[3] = 1.0f;
    EXPECT_EQ(captureLevel(samples), 0.0);
    // The loud sample at index 3 is still there. The RMS of the counted samples is 0.05, times ten
    // 0.5.
    for (std::size_t i = 0; i < samples.size(); i += 8) samples[i] = 0.05f;
    EXPECT_NEAR(*captureLevel(samples), 0.5, 1e-7);
    // Squaring removes the sign, so this is 0.2 times ten, capped from 2 to 1.
    for (std::size_t i = 0; i < samples.size(); i += 8) samples[i] = -0.2f;
    EXPECT_EQ(captureLevel(samples), 1.0);
    EXPECT_NEAR(*captureLevel(std::vector<float>{0.03f}), 0.3, 1e-7);
}

TEST(LevelTracking, SpeechIsWellAboveTheFloorWhichFallsAtOnceAndRisesSlowly) {
    struct Row {
        double floor, level;
        bool speech;
        double after;
    };
    // The rows come in pairs around the speech threshold, and a level exactly on it is not speech.
    // A rise moves the floor by a hundredth of the gap: 0.05 + 0.01 × (0.14 − 0.05) = 0.0509. A
    // level below the floor replaces it, as 0.02 does.
    for (const Row& r :
         {Row{0.05, 0.14, false, 0.0509}, Row{0.05, 0.1401, true, 0.050901}, Row{0.01, 0.08, false, 0.0107},
          Row{0.01, 0.0801, true, 0.010701}, Row{0.05, 0.02, false, 0.02}, Row{0.3, 0.7, true, 0.304}}) {
        SCOPED_TRACE(testing::Message() << r.floor << " " << r.level);
        const LevelStep step = trackLevel(r.floor, r.level);
        EXPECT_EQ(step.speech, r.speech);
        EXPECT_NEAR(step.floor, r.after, 1e-12);
    }
}

TEST(Characters, CountWhatTheUserSeesAsOne) {
    EXPECT_EQ(characterCount(QString()), 0);
    EXPECT_EQ(characterCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(characterCount(QStringLiteral("e\u0301")), 1);
    // A thumb with its skin tone is one character, and a family held together by joiners is
    // another.
    EXPECT_EQ(characterCount(QStringLiteral("👍🏽👨‍👩‍👧")), 2);
}

}  // namespace
}  // namespace zivo::host::voice
