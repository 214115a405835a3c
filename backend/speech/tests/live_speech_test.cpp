/*
 * Drives LiveSpeech with a synthesiser that sleeps and then echoes its text, to check order,
 * parallelism and the end of waiting, and LiveSpeechTable with a clock moved by hand. The text is
 * fed from the test's thread and the audio is then read there until the sequence ends.
 */
#include "backend/speech/live_speech.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backend/speech/live_speech_table.h"
#include "backend/speech/speech_error.h"

namespace zivo::speech {
namespace {

using namespace std::chrono_literals;

// The bar after each chunk makes the chunk borders visible in the expected strings.
std::string readAll(PcmSequence& audio) {
    std::string all;
    while (auto chunk = audio.next()) all += *chunk + "|";
    return all;
}

// Says each text back as its audio, in two chunks; a text naming a delay
// ("slow") takes longer, one saying "fail" fails.
struct EchoVoice {
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    LiveSpeech::Synthesise synthesise() {
        // The callback keeps a pointer to this object, so each test declares the voice before the
        // LiveSpeech that uses it.
        return [this](const std::string& text, const auto& emit) {
            const int now = ++running;
            int seen = mostAtOnce.load();
            // Raises the recorded peak without a lock: a failed exchange reloads seen, and the
            // loop ends once the peak is at least now.
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(text.find("slow") != std::string::npos ? 80ms : 20ms);
            // Counted down before the throw, so that a failing sentence does not stay counted as
            // running.
            --running;
            if (text.find("fail") != std::string::npos) throw SpeechError(SpeechError::Cause::rateLimited);
            emit(text.substr(0, 2));
            emit(text.substr(2));
        };
    }
};

TEST(LiveSpeech, SpeaksSentencesInOrderWhateverOrderTheirSynthesesFinish) {
    EchoVoice voice;
    LiveSpeech live("female", voice.synthesise());
    auto audio = live.audio();
    live.feed("First is slow. Sec");
    live.feed("ond one fails. Third. Anything else? And the");
    live.close();
    live.feed("Ignored after close. ");
    // Expected to be missing are the failing second sentence, the question "Anything else?" and
    // the text fed after close; the unfinished "And the" is spoken.
    EXPECT_EQ(readAll(*audio), "Fi|rst is slow.|Th|ird.|An|d the|");
}

TEST(LiveSpeech, SynthesisesAtMostTwoSentencesAtOnce) {
    EchoVoice voice;
    LiveSpeech live("female", voice.synthesise());
    auto audio = live.audio();
    live.feed("One. Two. Three. Four. Five. ");
    live.close();
    EXPECT_EQ(readAll(*audio), "On|e.|Tw|o.|Th|ree.|Fo|ur.|Fi|ve.|");
    // Exactly two, not at most two: syntheses run one after the other would fail here as well.
    EXPECT_EQ(voice.mostAtOnce.load(), 2);
}

TEST(LiveSpeech, AReaderStopsWaitingWhenNothingMoreComes) {
    EchoVoice voice;
    LiveSpeech live("female", voice.synthesise());
    live.feed("Only this. ");
    // Longer than the 20 ms synthesis, so the sentence arrives before the reader gives up.
    auto audio = live.audio(150ms);
    EXPECT_EQ(readAll(*audio), "On|ly this.|");  // the answer was never closed
}

TEST(LiveSpeechTable, AnAnswerHasOneReaderAndExpiresAfterTwoMinutes) {
    auto now = LiveSpeech::Clock::now();
    // The clock reads now by reference, so adding to now below moves the table's time.
    LiveSpeechTable table([&now] { return now; });
    auto first = std::make_shared<LiveSpeech>("female", nullptr, now);
    auto second = std::make_shared<LiveSpeech>("female", nullptr, now);
    table.add(first);
    table.add(second);
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(first->id().size(), 16u);
    EXPECT_EQ(first->id().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);

    EXPECT_EQ(table.claim(first->id()), first);
    EXPECT_EQ(table.claim(first->id()), nullptr);
    EXPECT_EQ(table.claim("unknown"), nullptr);

    now += LiveSpeechTable::kExpiry + 1s;
    table.add(std::make_shared<LiveSpeech>("female", nullptr, now));
    // second was never claimed, so only its age can explain the null.
    EXPECT_EQ(table.claim(second->id()), nullptr);
}

}  // namespace
}  // namespace zivo::speech
