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

// Sentences whose typed form the parser's own tests read, said by flite; the
// words heard must make the same reminder. "Now" is Wednesday 17 June, 09:00.
TEST(RecordedDictation, SpokenRemindersBecomeTheRemindersTypedOnesWould) {
    struct Case {
        const char* spoken;
        const char* title;
        const char* due;
    };
    // The due times follow no single rule for a bare hour: from 09:00, "at six" means 18:00 the
    // same day, while "half past eight" means 08:30 the next day, not 20:30. A day without an
    // hour, such as Friday, gets 09:00.
    const Case cases[] = {
        {"remind me to call mum at six", "Call mum", "2026-06-17T18:00:00.000"},
        {"remind me to call mum tomorrow at six", "Call mum", "2026-06-18T18:00:00.000"},
        {"remind me to pay rent on friday", "Pay rent", "2026-06-19T09:00:00.000"},
        {"remind me to buy milk at seven thirty p m", "Buy milk", "2026-06-17T19:30:00.000"},
        {"remind me to take the bins out at half past eight", "Take the bins out", "2026-06-18T08:30:00.000"},
        {"remind me to water the plants in twenty minutes", "Water the plants", "2026-06-17T09:20:00.000"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const platform::PcmAudio audio =
            platform::readWavFile(zivo::testing::fliteWav(dir, QString::fromUtf8(c.spoken)));
        platform::PcmConverter converter(audio.sampleRate, audio.channels);
        // The second argument counts samples per channel, so 32000 values of two-channel audio are
        // passed as 16000.
        auto samples = converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));

        platform::QtTimerSource timers;
        // The input keeps a reference to the timers, so they are declared before it and outlive
        // it.
        VoiceInput input(
            std::make_unique<platform::PocketSphinxRecognizer>(std::make_unique<platform::BufferCapture>(samples)),
            timers);
        SpeechDictation dictation(input);
        QStringList partials;
        // The listener is attached before listen() starts, so the first partial words are not
        // missed.
        dictation.partials().listen([&](const QString& words) { partials << words; });

        const auto words = zivo::testing::runTask(dictation.listen(), std::chrono::seconds(60));
        // The words are dereferenced below, so a run without them must end the test here; the
        // cases after it are then not tried.
        ASSERT_TRUE(words) << c.spoken << ": " << qPrintable(dictation.lastError().value_or("no words"));
        zivo::testing::drainEvents();
        // VoiceInput adds a final result to the partials too, so one interim and one final result
        // already make two.
        EXPECT_GE(partials.size(), 2) << c.spoken;

        // The fixed time and UTC make the expected times independent of the machine's clock and
        // zone.
        const auto reminder = reminders::parseReminder(*words, wall("2026-06-17T09:00:00.000"), LocalZone::utc());
        EXPECT_EQ(reminder.title(), c.title) << c.spoken << " heard as " << qPrintable(*words);
        ASSERT_TRUE(reminder.when()) << c.spoken << " heard as " << qPrintable(*words);
        EXPECT_EQ(*reminder.when(), wall(c.due)) << c.spoken << " heard as " << qPrintable(*words);
    }
}

}  // namespace
}  // namespace zivo::voice
