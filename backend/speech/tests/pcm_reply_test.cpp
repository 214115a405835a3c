// The raw PCM answer's bound: a sequence that runs on past the audio its text
// can take, or past its time, is cut with the failed voice's sentence.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "backend/speech/pcm_reply.h"

namespace zivo::speech {
namespace {

using namespace std::chrono_literals;

// Gives count chunks of size bytes and then ends, sleeping before each one, so a case can overrun
// either its bytes or its time.
class Chunks : public PcmSequence {
public:
    Chunks(std::size_t count, std::size_t size, std::chrono::milliseconds pause)
        : left_(count), size_(size), pause_(pause) {}
    std::optional<std::string> next() override {
        if (left_ == 0) return std::nullopt;
        --left_;
        std::this_thread::sleep_for(pause_);
        return std::string(size_, '\x01');
    }

private:
    std::size_t left_;
    std::size_t size_;
    std::chrono::milliseconds pause_;
};

class CountingSink : public shell::StreamSink {
public:
    bool write(std::string_view chunk) override {
        bytes += chunk.size();
        return true;
    }
    std::size_t bytes = 0;
};

TEST(PcmReplyBound, AudioBeyondItsBytesOrItsTimeIsCut) {
    // A count that cannot run out during the test, so only the bound can end the sequence.
    constexpr std::size_t kEndless = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* what;
        std::size_t chunks;
        std::chrono::milliseconds pause;
        AudioBound bound;
        bool cut;
        // Zero means the exact amount is not checked: how many chunks fit into 200 ms depends on
        // the machine.
        std::size_t played;
    };
    // Chunks are 100 bytes. Ten of them meet the 1000-byte bound exactly and are not cut; the
    // endless one is cut with the same 1000 bytes played. With 20 ms pauses, 200 ms pass after
    // about ten chunks, far below a million bytes.
    const Case cases[] = {
        {"within the bound", 10, 0ms, {1000, 10s}, false, 1000},
        {"endless, fast", kEndless, 0ms, {1000, 10s}, true, 1000},
        {"endless, trickling", kEndless, 20ms, {1'000'000, 200ms}, true, 0},
    };
    for (const auto& c : cases) {
        shell::Reply reply = pcmReply([&] { return std::make_unique<Chunks>(c.chunks, 100, c.pause); },
                                      std::chrono::steady_clock::now(), c.bound);
        CountingSink sink;
        if (c.cut) {
            try {
                // A cut shows as a StreamCut exception; a normal return would mean that the
                // endless sequence was taken as complete.
                reply.producer(sink);
                ADD_FAILURE() << c.what << ": not cut";
            } catch (const shell::StreamCut& cut) {
                EXPECT_STREQ(cut.what(), "ElevenLabs did not return playable audio.") << c.what;
            }
        } else {
            reply.producer(sink);
        }
        EXPECT_LE(sink.bytes, c.bound.bytes) << c.what;
        if (c.played > 0) {
            EXPECT_EQ(sink.bytes, c.played) << c.what;
        }
    }
}

TEST(PcmReplyBound, GrowsWithTheTextFromAFloor) {
    // Twenty characters at five a second are four seconds, still under the ten-second floor, so
    // both lengths get the same bound.
    EXPECT_EQ(audioBoundFor(1).bytes, audioBoundFor(20).bytes);
    EXPECT_GT(audioBoundFor(600).bytes, audioBoundFor(20).bytes);
    // Ten seconds of 24 kHz 16-bit audio at least, at five characters a second.
    EXPECT_EQ(audioBoundFor(1).bytes, 10u * 48000u);
    // 600 / 5 = 120 seconds, at 24000 samples of two bytes each a second.
    EXPECT_EQ(audioBoundFor(600).bytes, 120u * 48000u);
    // The time allowed must exceed the 120 seconds of audio, or a service sending at playing speed
    // would be cut before its end.
    EXPECT_GT(audioBoundFor(600).time, 120s);
}

}  // namespace
}  // namespace zivo::speech
