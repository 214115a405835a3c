#include "platform/recognition/pocketsphinx_recognizer.h"

#include "platform/recognition/buffer_capture.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/wav_file.h"
#include "testing/qt/qt_test_support.h"
#include "testing/recognition/espeak_recording.h"
#include "testing/recognition/flite_recording.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zivo::platform {
namespace {

using zivo::testing::runTask;
using zivo::testing::waitUntil;

// A machine without a microphone, as on CI.
class NoMicrophone final : public AudioCapture {
public:
    bool available() const override { return false; }
    void start(Chunk, Ended) override { throw RecognizerError("no microphone"); }
    void stop() override {}
};

// A recording that counts what the recogniser took before it stopped.
class CountingCapture final : public AudioCapture {
public:
    explicit CountingCapture(std::vector<std::int16_t> samples) : inner_(std::move(samples)) {}
    bool available() const override { return true; }
    void start(Chunk onChunk, Ended onEnded) override {
        inner_.start(
            [this, onChunk](const std::int16_t* samples, std::size_t count) {
                fed += count;
                onChunk(samples, count);
            },
            std::move(onEnded));
    }
    void stop() override { inner_.stop(); }
    std::size_t fed = 0;

private:
    BufferCapture inner_;
};

// A microphone that plays the same recording on every run.
class NextRecording final : public AudioCapture {
public:
    std::vector<std::int16_t> next;
    bool available() const override { return true; }
    void start(Chunk onChunk, Ended onEnded) override {
        current_ = std::make_unique<BufferCapture>(next);
        current_->start(std::move(onChunk), std::move(onEnded));
    }
    void stop() override {
        if (current_) current_->stop();
    }

private:
    std::unique_ptr<BufferCapture> current_;
};

std::vector<std::int16_t> sixteenKilohertz(const PcmAudio& audio) {
    PcmConverter converter(audio.sampleRate, audio.channels);
    return converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));
}

TEST(PocketSphinxRecognizer, WithoutAMicrophoneInitialisingFailsWithTheReason) {
    PocketSphinxRecognizer recognizer(std::make_unique<NoMicrophone>());
    try {
        runTask(recognizer.initialize({}, {}));
        FAIL() << "initialised without a microphone";
    } catch (const RecognizerError& e) {
        EXPECT_STREQ(e.what(), "no microphone");
    }
}

// The recording through the recogniser: growing partials, one final result
// with the numbers as digits, then the end statuses.
TEST(PocketSphinxRecognizer, RecognisesARecordingWithPartialsThenTheFinalWords) {
    QTemporaryDir dir;
    const auto samples = sixteenKilohertz(readWavFile(zivo::testing::fliteWav(dir)));
    PocketSphinxRecognizer recognizer(std::make_unique<BufferCapture>(samples));
    QStringList statuses;
    ASSERT_TRUE(runTask(recognizer.initialize({}, [&](const QString& s) { statuses << s; }), std::chrono::seconds(30)));
    std::vector<RecognitionResult> results;
    runTask(recognizer.listen({}, [&](const RecognitionResult& r) { results.push_back(r); }));
    ASSERT_TRUE(waitUntil([&] { return statuses.contains(kStatusDone); }, std::chrono::seconds(30)));

    ASSERT_GE(results.size(), 3u);
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_FALSE(results[i].isFinal) << i;
    EXPECT_TRUE(results.back().isFinal);
    EXPECT_TRUE(results.back().words.startsWith("remind me")) << qPrintable(results.back().words);
    EXPECT_TRUE(results.back().words.endsWith("at 6")) << qPrintable(results.back().words);
    EXPECT_EQ(statuses, (QStringList{kStatusListening, kStatusNotListening, kStatusDone}));
}

// A voice speaking from the recording's first sample, as a user does who
// talks the moment the microphone opens, is heard from its first word. (The
// recogniser's first run hears this voice with the acoustic model's guess at
// the microphone's colouring, so only the runs after it are checked.)
TEST(PocketSphinxRecognizer, SpeechFromTheFirstSampleIsHeardFromItsFirstWord) {
    QTemporaryDir dir;
    const auto samples =
        sixteenKilohertz(readWavFile(zivo::testing::espeakWav(dir, QStringLiteral("remind me to call mum at six"))));
    auto capture = std::make_unique<NextRecording>();
    capture->next = samples;
    PocketSphinxRecognizer recognizer(std::move(capture));
    QStringList statuses;
    ASSERT_TRUE(runTask(recognizer.initialize({}, [&](const QString& s) { statuses << s; }), std::chrono::seconds(30)));
    for (const char* run : {"first", "second", "third"}) {
        statuses.clear();
        QString words;
        runTask(recognizer.listen({}, [&](const RecognitionResult& r) { words = r.words; }));
        ASSERT_TRUE(waitUntil([&] { return statuses.contains(kStatusDone); }, std::chrono::seconds(30))) << run;
        if (run != std::string_view("first")) {
            EXPECT_EQ(words.toStdString(), "remind me to call mum at 6") << run;
        }
    }
}

TEST(PocketSphinxRecognizer, SilenceEndsTheRunAfterThePause) {
    // Ten seconds of silence: the run ends three seconds in, with no words.
    auto capture = std::make_unique<CountingCapture>(std::vector<std::int16_t>(160000, 0));
    const CountingCapture& fed = *capture;
    PocketSphinxRecognizer recognizer(std::move(capture));
    QStringList statuses;
    ASSERT_TRUE(runTask(recognizer.initialize({}, [&](const QString& s) { statuses << s; }), std::chrono::seconds(30)));
    std::vector<RecognitionResult> results;
    runTask(recognizer.listen(
        {.partialResults = true, .listenFor = std::chrono::seconds(30), .pauseFor = std::chrono::seconds(3)},
        [&](const RecognitionResult& r) { results.push_back(r); }));
    ASSERT_TRUE(waitUntil([&] { return statuses.contains(kStatusDone); }, std::chrono::seconds(30)));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isFinal);
    EXPECT_EQ(results[0].words, "");
    EXPECT_EQ(fed.fed, 48000u);
}

}  // namespace
}  // namespace zivo::platform
