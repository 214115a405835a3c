// A recording made by flite, through the PocketSphinx recogniser as the
// microphone would feed it, into words the reminder parser understands.
#include "app/reminders/parser/reminder_parser.h"
#include "app/voice/speech_dictation.h"
#include "app/voice/voice_input.h"
#include "platform/recognition/buffer_capture.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_file.h"
#include "testing/app/wall_time.h"
#include "testing/qt/qt_test_support.h"
#include "testing/recognition/flite_recording.h"

#include <gtest/gtest.h>

namespace zivo::voice {
namespace {

TEST(RecordedDictation, ASpokenReminderAtSixIsDueAtSixInTheEvening) {
    QTemporaryDir dir;
    const platform::PcmAudio audio = platform::readWavFile(zivo::testing::fliteWav(dir));
    platform::PcmConverter converter(audio.sampleRate, audio.channels);
    auto samples = converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));

    platform::QtTimerSource timers;
    VoiceInput input(
        std::make_unique<platform::PocketSphinxRecognizer>(std::make_unique<platform::BufferCapture>(samples)), timers);
    SpeechDictation dictation(input);
    QStringList partials;
    dictation.partials().listen([&](const QString& words) { partials << words; });

    const auto words = zivo::testing::runTask(dictation.listen(), std::chrono::seconds(60));
    ASSERT_TRUE(words) << qPrintable(dictation.lastError().value_or("no words"));
    zivo::testing::drainEvents();
    EXPECT_GE(partials.size(), 2);
    EXPECT_EQ(partials.last(), *words);

    const auto reminder = reminders::parseReminder(*words, wall("2026-06-17T09:00:00.000"), LocalZone::utc());
    ASSERT_TRUE(reminder.when()) << qPrintable(*words);
    EXPECT_EQ(*reminder.when(), wall("2026-06-17T18:00:00.000")) << qPrintable(*words);
}

}  // namespace
}  // namespace zivo::voice
