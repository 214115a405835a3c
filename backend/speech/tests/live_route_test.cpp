// /speech/live in process: a streamed turn's live answer read by its one reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/shell/request_handler.h"
#include "backend/speech/speech_routes.h"
#include "backend/speech/spoken_turn.h"
#include "testing/backend/fake_voice_service.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::speech {
namespace {

using nlohmann::json;
using testing::FakeVoiceService;

// Accepts every chunk, so the producer is never told to stop, and joins them: the test compares
// the bytes as a whole, not how they were split.
class CollectingSink : public shell::StreamSink {
public:
    bool write(std::string_view chunk) override {
        received += chunk;
        return true;
    }
    std::string received;
};

class LiveRoute : public ::testing::Test {
protected:
    LiveRoute()
        : work_(zivo::testing::makeTemporaryFolder("live-route")),
          context_(work_, work_, false, 8766, store::SchemaRegistry{}),
          service_(std::make_shared<SpeechService>(SpeechService::Options{
              .address = {fake_.base()}, .key = [] { return "k"; }, .cacheFolder = work_ / "audio"})),
          handler_(routes_, 8766, nullptr) {
        // The text comes back as its own audio, so the bytes received show which sentences were
        // asked for and in what order they were played.
        fake_.answer(FakeVoiceService::Kind::pcm, [](const json& payload) {
            return FakeVoiceService::Answer{.contentType = "audio/pcm", .pieces = {payload.value("text", "")}};
        });
        addSpeechRoutes(context_, service_, routes_);
    }
    ~LiveRoute() override { std::filesystem::remove_all(work_); }

    // Calls the handler directly, without a socket. The head must agree with the fixture: the port
    // in the host is the one handler_ was given, and the length is that of the body.
    shell::Reply postLive(const json& id) const {
        const std::string body = json{{"id", id}}.dump();
        shell::RequestHead head{.method = "POST",
                                .target = "/speech/live",
                                .host = "127.0.0.1:8766",
                                .contentType = "application/json",
                                .contentLength = std::to_string(body.size())};
        return handler_.answer(head, body);
    }

    // Declaration order matters: service_ is built from fake_.base() and work_, and handler_ from
    // routes_, so each has to come after what it uses.
    FakeVoiceService fake_;
    std::filesystem::path work_;
    shell::BackendContext context_;
    std::shared_ptr<SpeechService> service_;
    shell::RouteTable routes_;
    shell::Handler handler_;
};

TEST_F(LiveRoute, ReturnsTheSentencesInOrderToItsFirstReaderOnly) {
    SpokenTurn turn(service_, {{"speak", true}, {"voice", "female"}}, false);
    // This delta ends in the middle of a sentence: "Okay." is complete, while "The lamp" has to
    // wait for the next delta.
    const auto line = turn.feed("Okay. The lamp", false);
    ASSERT_TRUE(line);
    turn.feed(" is on. Also the fan", false);
    // "Also the fan" has no closing mark, so it is close that releases it; without it the reader
    // would go on waiting for more.
    turn.close();

    const shell::Reply reply = postLive((*line)["id"]);
    ASSERT_EQ(reply.status, 200) << reply.json.dump();
    ASSERT_EQ(reply.kind, shell::Reply::Kind::Stream);
    EXPECT_EQ(reply.contentType, "audio/L16; rate=24000; channels=1");
    CollectingSink sink;
    // The reply so far holds only a producer; the audio reaches the sink when it is run.
    reply.producer(sink);
    // The fake says each sentence back; an odd last byte is never a whole sample.
    EXPECT_EQ(sink.received, "OkayThe lamp is onAlso the fan");

    // A second reader would interleave with the first; it is told the answer is gone.
    const shell::Reply again = postLive((*line)["id"]);
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.json, json({{"error", "That answer is no longer being spoken."}}));
}

}  // namespace
}  // namespace zivo::speech
