// The real zivo-backend against the fake model service.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <future>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_model_server.h"

namespace zivo::planner::testing {
namespace {

using nlohmann::json;
using zivo::testing::BackendProcess;

// Launches the backend with its model address pointed at the fake service. The model has to
// outlive the process, because only its address is handed over.
BackendProcess backendWith(const FakeModelServer& model, bool withKey = true) {
    BackendProcess::Options options;
    options.environment = {{"ZIVO_TEST_OPENAI_BASE", model.base()}};
    if (withKey) options.environment.emplace_back("OPENAI_API_KEY", "sk-test");
    return BackendProcess(std::move(options));
}

// Splits newline-delimited JSON and parses it line by line; a line that isn't JSON throws. Text
// after the last break isn't returned but fails the expectation on `start`: the body "{}\n{"
// leaves start at 3 with a size of 4.
std::vector<json> linesOf(const std::string& body) {
    std::vector<json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(json::parse(body.substr(start, end - start)));
    EXPECT_EQ(start, body.size()) << "every line ends with a line break";
    return lines;
}

TEST(PlannerBackend, WithoutAKeyNothingIsSentAndTheStatusSaysWhy) {
    FakeModelServer model;
    BackendProcess backend = backendWith(model, false);

    const auto status = backend.get("/assistant/status");
    EXPECT_EQ(status.json["ai_configured"], false);
    EXPECT_EQ(status.json["status"], "Add your OpenAI key in Settings → API keys to turn on AI helpers.");
    const auto turn = backend.post("/assistant", json{{"text", "what is the meaning of life"}});
    EXPECT_EQ(turn.json["reply"],
              "Sorry, I didn’t understand that. Without an AI key I can open apps, folders and websites, take notes, "
              "set reminders and control the computer; say “help” for the whole list. To ask anything else, add your "
              "OpenAI key in Settings → API keys.");
    EXPECT_EQ(turn.json["understood"], false);
    // A token that was never issued gets the same answer as an expired one, and the lack of a key
    // doesn't change that.
    const auto resumed = backend.post("/assistant/continue", json{{"continuation", "abc"}, {"results", json::array()}});
    EXPECT_EQ(resumed.json["reply"], "That request expired before it finished. Check your computer, then ask again.");
    EXPECT_TRUE(resumed.json.contains("notes")) << "the snapshot comes with it";
    EXPECT_TRUE(model.requests().empty());
    EXPECT_EQ(backend.standardError().find("sk-"), std::string::npos);
}

TEST(PlannerBackend, AKeyInTheDataFoldersEnvFileTurnsThePlannerOn) {
    FakeModelServer model;
    // The backend is launched without a key and the file is written afterwards, so the key has to
    // be found after launch. The inner scope closes the stream, which writes the text out before
    // the turn is sent.
    BackendProcess backend = backendWith(model, false);
    {
        std::ofstream env(backend.dataDir() / ".env");
        env << "OPENAI_API_KEY=\"sk-from-file\"\n";
    }
    model.script(ScriptedAnswer::response(json::array({message("Forty-two.")})));

    const auto turn = backend.post("/assistant", json{{"text", "what is the meaning of life"}});

    EXPECT_EQ(turn.json["reply"], "Forty-two.");
    EXPECT_EQ(turn.json["agents"], json::array({"Planner"}));
    ASSERT_EQ(model.requests().size(), 1u);
    // The quotes in the file belong to its syntax and must not reach the header.
    EXPECT_EQ(model.requests()[0].authorization, "Bearer sk-from-file");
    EXPECT_EQ(backend.get("/assistant/status").json["status"], "Five helpers ready · gpt-5-nano");
}

// Proves that text isn't held back: the fake service pauses mid-answer until the client has read a
// line. If the backend gathered the deltas first, neither side could move until the 10 second wait
// fails.
TEST(PlannerBackend, AStreamedAnswerSendsEachDeltaBeforeTheModelWritesTheNext) {
    FakeModelServer model;
    BackendProcess backend = backendWith(model);
    const json final = ScriptedAnswer::response(json::array({message("One two three.")}),
                                                {{"input_tokens", 100}, {"output_tokens", 10}})
                           .body;
    std::promise<void> firstDeltaSeen;
    auto seen = firstDeltaSeen.get_future().share();
    ScriptedAnswer streamed;
    streamed.events = streamedText({"One", " two", " three."}, final);
    // The second piece waits until the client has the first line in hand.
    streamed.beforeEvent = [seen](std::size_t i) {
        if (i == 2) {
            EXPECT_EQ(seen.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        }
    };
    model.script(streamed);

    httplib::Client client("127.0.0.1", backend.port());
    // Longer than the 10 second wait above, so held-back text shows up as that failed expectation
    // and not as a read timeout.
    client.set_read_timeout(30, 0);
    httplib::Request request;
    request.method = "POST";
    request.path = "/assist/stream";
    request.set_header("Content-Type", "application/json");
    request.body = R"({"text":"tell me three numbers"})";
    std::string body;
    bool signalled = false;
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        body.append(data, size);
        // Network chunks needn't match lines, so the first line break in the gathered body counts,
        // not the first chunk. The flag is needed because setting a promise twice throws.
        if (!signalled && body.find('\n') != std::string::npos) {
            signalled = true;
            firstDeltaSeen.set_value();
        }
        return true;
    };
    const auto answer = client.send(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/x-ndjson");

    const auto lines = linesOf(body);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (json{{"type", "delta"}, {"text", "One"}}));
    EXPECT_EQ(lines[1], (json{{"type", "delta"}, {"text", " two"}}));
    EXPECT_EQ(lines[2], (json{{"type", "delta"}, {"text", " three."}}));
    EXPECT_EQ(lines[3]["type"], "result");
    EXPECT_EQ(lines[3]["reply"], "One two three.");
    EXPECT_TRUE(lines[3]["first_text_ms"].is_number_integer());
    EXPECT_TRUE(lines[3]["timing_ms"].is_number_integer());
    EXPECT_TRUE(lines[3].contains("devices"));

    const json usage = backend.get("/assistant/status").json["usage"];
    EXPECT_EQ(usage["today"]["requests"], 1);
    EXPECT_EQ(usage["today"]["input_tokens"], 100);
    EXPECT_EQ(usage["total"]["output_tokens"], 10);
    EXPECT_EQ(usage["priced"], true);
    EXPECT_EQ(usage["mail_ai"], (json{{"today", 0}, {"cap", 150}}));
}

TEST(PlannerBackend, ANoteOfSeveralStepsPausesForTheMacAndResumes) {
    FakeModelServer model;
    BackendProcess backend = backendWith(model);
    // One answer mixes both kinds of tool: notes_create runs in the backend, mac_open_app has to
    // run on the user's computer. Hence a single action, and a note already present in the paused
    // answer.
    model.script(ScriptedAnswer::response(json::array({
        functionCall("call_a", "notes_create", {{"text", "buy milk"}, {"title", nullptr}}),
        functionCall("call_b", "mac_open_app", {{"name", "Safari"}}),
    })));
    model.script(ScriptedAnswer::response(json::array({message("Done.")})));

    const auto paused = backend.post("/assistant", json{{"text", "make a note buy milk and then open Safari"}});

    EXPECT_EQ(paused.json["reply"], "Working on it…");
    ASSERT_EQ(paused.json["actions"].size(), 1u);
    EXPECT_EQ(paused.json["actions"][0]["mac_action"], (json{{"kind", "open_app"}, {"app", "safari"}}));
    ASSERT_EQ(paused.json["notes"].size(), 1u) << "the backend tool ran at once";

    // The client reports on call_a too, although that step was never handed to it. Its message
    // must lose to the backend's own output, which the model receives below.
    const auto streamed = backend.post(
        "/assist/continue/stream",
        json{{"continuation", paused.json["continuation"]},
             {"results", json::array({{{"id", "call_a"}, {"success", true}, {"message", "ignored"}},
                                      {{"id", "call_b"}, {"success", true}, {"message", "Safari is open."}}})},
             {"context_app", "Safari"}});
    const auto lines = linesOf(streamed.body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["type"], "result");
    EXPECT_EQ(lines.back()["reply"], "Done.");
    EXPECT_EQ(lines.back()["agents"], json::array({"Planner", "Notes", "Computer"}));

    // Index 1 is the call made after resuming. Its last two items are the tool outputs, in the
    // order of the model's calls.
    const json input = model.requests().at(1).body["input"];
    const std::size_t n = input.size();
    EXPECT_EQ(input[n - 2]["output"], "Saved a note titled \"buy milk\".") << "the backend's output waited";
    EXPECT_EQ(input[n - 1]["output"], "Safari is open.");
    // The first message stays as it was built at the start, when no app was named; resuming with
    // Safari doesn't rewrite it.
    EXPECT_NE(input[0]["content"].get<std::string>().find("<mac_context>none</mac_context>"), std::string::npos);
}

TEST(PlannerBackend, TheCommandPathNeverAsksTheModel) {
    FakeModelServer model;
    BackendProcess backend = backendWith(model);
    // The question is the one the assistant path passes to the model, and a key is set, so only
    // the route keeps the model out.
    const auto answer = backend.post("/command", json{{"text", "what is the meaning of life"}});
    EXPECT_EQ(answer.json["understood"], false);
    EXPECT_TRUE(model.requests().empty());
}

TEST(PlannerBackend, ContinueRequestsAreChecked) {
    FakeModelServer model;
    BackendProcess backend = backendWith(model);
    // Issued tokens have 24 characters. One of 65 is turned away as malformed, whereas a short
    // unknown one such as "abc" counts as expired.
    EXPECT_EQ(
        backend.post("/assistant/continue", json{{"continuation", std::string(65, 'a')}, {"results", json::array()}})
            .error(),
        "Invalid continuation");
    // The unknown token "a" passes the check of its form, so the app is the only thing at fault.
    EXPECT_EQ(
        backend.post("/assistant/continue", json{{"continuation", "a"}, {"results", json::array()}, {"context_app", 5}})
            .error(),
        "Invalid app context");
    // Three things are wrong here: no continuation, results that aren't an array and a numeric
    // app. The answer names only the app.
    EXPECT_EQ(backend.post("/assist/continue/stream", json{{"context_app", 5}, {"results", json::object()}}).error(),
              "Invalid app context")
        << "the streamed path checks the app first";
}

TEST(PlannerBackend, AModelAddressOffThisMachineIsRefusedAtStart) {
    BackendProcess::Options options;
    options.environment = {{"ZIVO_TEST_OPENAI_BASE", "https://api.example.com"}};
    // The process is expected to exit during startup, so there is no ready state to wait for.
    options.waitUntilReady = false;
    BackendProcess backend(std::move(options));
    EXPECT_EQ(backend.waitForExit(), 1);
    EXPECT_NE(backend.standardError().find("ZIVO_TEST_OPENAI_BASE"), std::string::npos);
}

}  // namespace
}  // namespace zivo::planner::testing
