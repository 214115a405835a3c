// A streamed turn that asks to be spoken: the planner's text goes to the model
// fake, its sentences to the voice fake, through the real zivo-backend.
#include <gtest/gtest.h>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_model_server.h"
#include "testing/backend/fake_voice_service.h"

namespace zivo::program {
namespace {

using nlohmann::json;
using planner::testing::FakeModelServer;
using planner::testing::ScriptedAnswer;
using speech::testing::FakeVoiceService;
using zivo::testing::BackendProcess;

// Takes only lines that end in a newline, so a trailing piece without one is dropped. A line that
// is not JSON throws and fails the test.
std::vector<json> linesOf(const std::string& body) {
    std::vector<json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(json::parse(body.substr(start, end - start)));
    return lines;
}

class SpokenTurn : public ::testing::Test {
protected:
    SpokenTurn() {
        // The fake says each sentence back as its audio, so the order is visible.
        voice_.answer(FakeVoiceService::Kind::pcm, [](const json& payload) {
            return FakeVoiceService::Answer{.contentType = "audio/pcm", .pieces = {payload.value("text", "")}};
        });
        // The complete response, which the stream ends with. Its text equals the two pieces below
        // joined together.
        const json final = ScriptedAnswer::response(json::array({planner::testing::message("Okay. The lamp is on.")}),
                                                    {{"input_tokens", 10}, {"output_tokens", 5}})
                               .body;
        ScriptedAnswer streamed;
        // The cut falls inside the second sentence, so the speaking side has to hold "The lamp"
        // back until the rest arrives.
        streamed.events = planner::testing::streamedText({"Okay. The lamp", " is on."}, final);
        model_.script(streamed);
    }

    // Points both outside services at the fakes. The fakes belong to the fixture and the process
    // is a local of the test, so the process ends before they do.
    BackendProcess backend() const {
        BackendProcess::Options options;
        options.environment = {{"ZIVO_TEST_OPENAI_BASE", model_.base()},
                               {"OPENAI_API_KEY", "sk-test"},
                               {"ZIVO_TEST_ELEVENLABS_BASE", voice_.base()},
                               {"ELEVENLABS_API_KEY", "voice-test-key"}};
        return BackendProcess(std::move(options));
    }

    FakeModelServer model_;
    FakeVoiceService voice_;
};

TEST_F(SpokenTurn, AnnouncesItsLiveAnswerWhichSpeaksTheSentencesInOrder) {
    BackendProcess zivo = backend();
    const auto turn =
        zivo.post("/assist/stream", json{{"text", "tell me three numbers"}, {"speak", true}, {"voice", "female"}});
    ASSERT_EQ(turn.status, 200);
    const auto lines = linesOf(turn.body);
    // At least a delta, the speech line and the result are needed before the lines are indexed.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], (json{{"type", "delta"}, {"text", "Okay. The lamp"}}));
    // The live answer starts with the first words worth speaking, right after them.
    ASSERT_EQ(lines[1]["type"], "speech");
    EXPECT_EQ(lines[1]["private"], false);
    // The same id must come back in the result, and it is what the client sends to fetch the
    // audio.
    const json id = lines[1]["id"];
    ASSERT_TRUE(id.is_string());
    EXPECT_EQ(lines.back()["type"], "result");
    EXPECT_EQ(lines.back()["speech_id"], id);

    const auto live = zivo.post("/speech/live", json{{"id", id}});
    ASSERT_EQ(live.status, 200);
    // The fake labels its audio audio/pcm, so this type is set by the backend and not passed
    // through.
    EXPECT_EQ(live.header("content-type"), "audio/L16; rate=24000; channels=1");
    // The audio is the echoed text, so it shows that two sentences were sent, in order and without
    // their full stops, and joined with nothing in between.
    EXPECT_EQ(live.body, "OkayThe lamp is on");
}

TEST_F(SpokenTurn, IsSilentUnlessAskedToSpeak) {
    BackendProcess zivo = backend();
    // Naming a voice is not a request to speak; the speak field is what is missing here.
    const auto turn = zivo.post("/assist/stream", json{{"text", "tell me three numbers"}, {"voice", "female"}});
    ASSERT_EQ(turn.status, 200);
    for (const json& line : linesOf(turn.body)) {
        EXPECT_NE(line["type"], "speech");
        EXPECT_FALSE(line.contains("speech_id"));
    }
    // Beyond the missing announcement, the voice service must not have been called at all.
    EXPECT_EQ(voice_.count(FakeVoiceService::Kind::pcm), 0);
}

}  // namespace
}  // namespace zivo::program
