/*
 * Checks how a reply stream cuts HTTP body bytes into blocks of samples, when it starts to play
 * and how it reports its end. A fake client hands over headers, body pieces and the finish on
 * demand, and a fake output holds blocks until a test says they were heard, so nothing waits on
 * real time. Two ends must be kept apart: the answer can be complete while blocks still sound, and
 * success is reported after the last one is heard.
 */
#include "host/services/voice/reply/zivo_reply_stream.h"

#include "testing/http/fake_http_client.h"
#include "testing/qt/fake_clock.h"
#include "testing/speech/fake_pcm_output.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zivo::host {
namespace {

using platform::FakeHttpClient;
using platform::FakePcmOutput;

struct Finished {
    bool completed = false;
    std::optional<QString> sentence;
    bool unsupported = false;
    bool operator==(const Finished&) const = default;
};

// One stream over an HTTP client and an output in memory, its start and
// finish written down.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // Starts a fresh stream on a new output, and tests may call it again; call() then refers to
    // the new request. Callbacks are set before start() so that no early result is lost. starts
    // and finishes keep counting across streams.
    void make() {
        output = std::make_shared<FakePcmOutput::State>();
        stream = std::make_unique<ZivoReplyStream>(
            http, platform::HttpRequest{QUrl("http://127.0.0.1:8766/speech/stream"), "{}", {}, {}},
            std::make_unique<FakePcmOutput>(output), clock);
        stream->onStart = [this] { ++starts; };
        stream->onFinish = [this](bool completed, std::optional<QString> sentence, bool unsupported) {
            finishes.push_back({completed, sentence, unsupported});
        };
        stream->start();
    }

    FakeHttpClient::Call& call() { return http.last(); }

    std::vector<int> blockSizes() const {
        std::vector<int> sizes;
        for (const auto& block : output->blocks) sizes.push_back(int(block.size()));
        return sizes;
    }

    void hearAll() {
        while (output->hearNext()) {
        }
    }

    std::chrono::microseconds now{0};
    platform::FakeClock clock{[this] { return now; }, 0};
    FakeHttpClient http;
    std::shared_ptr<FakePcmOutput::State> output;
    std::unique_ptr<ZivoReplyStream> stream;
    int starts = 0;
    std::vector<Finished> finishes;
};

// The answer in pieces: which blocks are cut (in samples) and how it ends.
struct ChunkCase {
    const char* name;
    std::vector<int> chunks;  // byte counts
    std::vector<int> blocks;  // samples per scheduled block
};

class ChunkTest : public StreamTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkTest, CutsWholeSamplesIntoBlocksAndPlaysEveryOne) {
    const ChunkCase& c = GetParam();
    call().respond(200);
    // A rising ramp of samples, so a lost or doubled byte shows.
    QByteArray all;
    const int total = std::accumulate(c.chunks.begin(), c.chunks.end(), 0);
    // Makes one sample more than half the total, so an odd count is covered: 2401 bytes need 1201
    // samples. The low byte goes first.
    for (int i = 0; i < total / 2 + 1; ++i) {
        const auto value = std::int16_t(i);
        all.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    int at = 0;
    for (const int size : c.chunks) {
        call().send(all.mid(at, size));
        at += size;
    }
    call().finish();
    EXPECT_EQ(blockSizes(), c.blocks);
    std::vector<float> heard;
    for (const auto& block : output->blocks) heard.insert(heard.end(), block.begin(), block.end());
    // Sample i was written as the value i, so it must come back as i / 32768; a slip by one byte
    // would upset the values after it.
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_FLOAT_EQ(heard[i], float(i) / 32768.0f) << "sample " << i;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(finishes.empty()) << "finished before the last block was heard";
    hearAll();
    EXPECT_EQ(finishes, (std::vector<Finished>{{true, std::nullopt, false}}));
}

// The first block is cut at 2400 bytes, later ones at 4800, and a cut takes every whole sample at
// hand. With {9001, 3}, the first piece gives 4500 samples and leaves one byte; it joins the next
// 3 to make 2 samples, which are too few for a block until the end of the answer flushes them.
INSTANTIATE_TEST_SUITE_P(Pieces, ChunkTest,
                         ::testing::Values(ChunkCase{"oddHalvesMeetInTheCarry", {1201, 1201}, {1201}},
                                           ChunkCase{"firstBlockAtFiftyMilliseconds", {2399, 1, 4799, 1}, {1200, 2400}},
                                           ChunkCase{"laterBlocksWaitForAHundred", {2400, 4798, 2}, {1200, 2400}},
                                           ChunkCase{"aBlockTakesAllThatCame", {9001, 3}, {4500, 2}},
                                           ChunkCase{"shortReplyPlaysWhenTheAnswerEnds", {1000}, {500}},
                                           ChunkCase{"restAfterTheLastBlock", {2400, 7, 5}, {1200, 6}},
                                           ChunkCase{"oddByteAtTheEndIsDropped", {2401}, {1200}}),
                         [](const auto& param) { return std::string(param.param.name); });

struct EndCase {
    const char* name;
    // 0 means that no answer came at all, so respond() is skipped.
    int status;
    QByteArray body;
    std::optional<QString> transportError;
    Finished finished;
};

class EndTest : public StreamTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, FailsBeforeAnySoundWithTheSentence) {
    const EndCase& c = GetParam();
    if (c.status != 0) call().respond(c.status);
    if (!c.body.isEmpty()) {
        // Split after 3 bytes, so a longer error body has to be collected before it can be parsed.
        call().send(c.body.left(3));
        call().send(c.body.mid(3));
    }
    call().finish(c.transportError);
    EXPECT_EQ(finishes, (std::vector<Finished>{c.finished}));
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(output->blocks.empty());
    EXPECT_FALSE(stream->level());
}

// The 404 cases set unsupported and the 500 cases do not, which lets a caller tell a missing path
// from a failing one. A transport error outranks the status: the 502 cut off by "closed" reads as
// an unreachable backend. An error value that is not text gives no sentence.
INSTANTIATE_TEST_SUITE_P(
    Answers, EndTest,
    ::testing::Values(
        EndCase{"emptyAudio", 200, {}, {}, {false, "ElevenLabs did not return playable audio.", false}},
        EndCase{"oneByteIsNoSample", 200, "x", {}, {false, "ElevenLabs did not return playable audio.", false}},
        EndCase{"notOffered", 404, R"({"error": "No such route."})", {}, {false, "No such route.", true}},
        EndCase{"notOfferedWithoutSentence", 404, "Not Found", {}, {false, std::nullopt, true}},
        EndCase{"serverError",
                500,
                R"({"error": "ElevenLabs key missing."})",
                {},
                {false, "ElevenLabs key missing.", false}},
        EndCase{"errorThatIsNotText", 500, R"({"error": 7})", {}, {false, std::nullopt, false}},
        EndCase{"noAnswer", 0, {}, "Connection refused", {false, "Could not reach Zivo's backend.", false}},
        EndCase{"droppedErrorAnswer", 502, "<html>", "closed", {false, "Could not reach Zivo's backend.", false}}),
    [](const auto& param) { return std::string(param.param.name); });

// Once sound has begun, a lost connection counts as a normal end. 3000 bytes are past the 2400 of
// the first block, so the reply is already playing.
TEST_F(StreamTest, DroppedConnectionAfterAudioPlaysWhatCame) {
    call().respond(200);
    call().send(QByteArray(3000, '\0'));
    call().finish(QStringLiteral("Remote host closed"));
    hearAll();
    EXPECT_EQ(finishes, (std::vector<Finished>{{true, std::nullopt, false}}));
}

// The output is first started at 2400 bytes, so its refusal shows there. Later data and the finish
// must not report a second time.
TEST_F(StreamTest, NoAudioDeviceFailsWithoutSound) {
    output->refuse = true;
    call().respond(200);
    call().send(QByteArray(2400, '\1'));
    EXPECT_EQ(finishes, (std::vector<Finished>{{false, "Could not play ElevenLabs audio", false}}));
    EXPECT_EQ(starts, 0);
    call().send(QByteArray(4800, '\1'));
    call().finish();
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(StreamTest, SampleRateHeaderPicksTheBlocksRate) {
    // A positive number is taken, decimals included; zero, a negative, a word, padding spaces or
    // no header gives 24000.
    const std::vector<std::pair<std::optional<QByteArray>, int>> cases = {
        {"16000", 16000}, {"22050.0", 22050}, {"0", 24000},      {"-8000", 24000},
        {"fast", 24000},  {" 16000", 24000},  {"16000 ", 24000}, {std::nullopt, 24000},
    };
    for (const auto& [header, rate] : cases) {
        make();
        QMap<QByteArray, QByteArray> headers;
        if (header) headers.insert("x-zivo-sample-rate", *header);
        call().respond(200, headers);
        // The byte thresholds stay whatever the rate.
        call().send(QByteArray(2398, '\0'));
        EXPECT_TRUE(output->starts.empty());
        // Completes 2400 bytes, which last 75 ms at 16000 Hz instead of 50.
        call().send(QByteArray(2, '\0'));
        EXPECT_EQ(output->starts, std::vector<int>{rate}) << (header ? header->constData() : "(none)");
    }
}

TEST_F(StreamTest, LevelFollowsTheBlockNowSounding) {
    call().respond(200);
    EXPECT_FALSE(stream->level());
    // 0x0800 is 0.0625 full scale: level 0.1875; then full scale, capped at 1.
    QByteArray quiet;
    for (int i = 0; i < 1200; ++i) quiet.append('\x00').append('\x08');
    call().send(quiet);
    call().send(QByteArray(4800, '\x7f'));
    // Both blocks are queued, yet the level stays with the first until it has been heard.
    ASSERT_EQ(output->blocks.size(), 2u);
    EXPECT_DOUBLE_EQ(stream->level().value(), 0.1875);
    output->hearNext();
    EXPECT_DOUBLE_EQ(stream->level().value(), 1.0);
    output->hearNext();
    EXPECT_FALSE(stream->level()) << "every block heard, none sounds";
    call().finish();
    EXPECT_TRUE(stream->done());
    EXPECT_FALSE(stream->level());
}

TEST_F(StreamTest, CancelMidPlayStopsAndIgnoresLateCallbacks) {
    call().respond(200);
    call().send(QByteArray(2400, '\1'));
    call().send(QByteArray(4800, '\1'));
    output->hearNext();
    // Stops the download and the output, and onFinish is not called for it.
    stream->cancel();
    EXPECT_TRUE(call().cancelled);
    EXPECT_EQ(output->stops, 1);
    EXPECT_FALSE(stream->level());
    // The output's callback for the second block arrives after all.
    output->hearNext();
    // Calls the handler directly, like a result already on its way when the request was cancelled.
    call().handlers.finished(std::nullopt);
    EXPECT_TRUE(finishes.empty());
    // A heard callback after the stream itself is gone is harmless too.
    call().respond(200);
    stream.reset();
    EXPECT_FALSE(output->hearNext());
}

TEST_F(StreamTest, TimesTheReplyFromRequestToSound) {
    // Set before make(), because the request time is taken when the stream starts.
    now = std::chrono::milliseconds(1000);
    make();
    now = std::chrono::milliseconds(1250);
    call().respond(200);
    call().send(QByteArray(100, '\1'));
    now = std::chrono::milliseconds(1300);
    // The 100 bytes at 1.25 s arrive first but are too few to play; with these they pass 2400, so
    // sound starts at 1.3 s.
    call().send(QByteArray(2400, '\1'));
    EXPECT_DOUBLE_EQ(stream->requestedAt(), 1.0);
    EXPECT_DOUBLE_EQ(stream->firstByteAt().value(), 1.25);
    EXPECT_DOUBLE_EQ(stream->playingAt().value(), 1.3);
}

}  // namespace
}  // namespace zivo::host
