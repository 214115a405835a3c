/*
 * Exercises the planner inside the test process against a scripted model service. A test queues
 * the model's answers in order, starts a request and then checks two sides: the reply the client
 * gets and the requests the service received. When an answer calls client tools, the planner
 * pauses with a continuation token, and resuming sends the outcomes with the next model call. The
 * fixture's database, clock and request carry over between these steps, so a test changes them
 * before the step they should affect.
 */
#include <gtest/gtest.h>

#include "backend/assistant/assistant_status.h"
#include "backend/notes/notes.h"
#include "backend/planner/planner.h"
#include "backend/planner/tests/planner_fixture.h"
#include "backend/planner/usage.h"
#include "testing/backend/backend_process.h"

namespace zivo::planner::testing {
namespace {

using nlohmann::json;

// The cached tokens are part of the input tokens, not added to them: 800 of the 1000 are new.
const json kUsage = {{"input_tokens", 1000}, {"input_tokens_details", {{"cached_tokens", 200}}}, {"output_tokens", 50}};

// The function_call_output items at the end of an input, as {call_id: output}.
std::map<std::string, std::string> outputsOf(const json& input) {
    // Keyed by call id, so the order of the outputs is lost here; a test that cares about order
    // indexes the input instead.
    std::map<std::string, std::string> outputs;
    for (const auto& item : input) {
        if (item.value("type", "") == "function_call_output") outputs[item["call_id"]] = item["output"];
    }
    return outputs;
}

// One call is enough when the answer holds no tool call. The stars and the closing offer are
// removed by the shaping for speech, so the reply differs from what the model wrote.
TEST(Planner, ATextAnswerEndsAfterOneCallShapedForSpeech) {
    PlannerFixture f;
    f.model.script(ScriptedAnswer::response(
        json::array({message("**Paris** is the capital of France. Would you like to know more?")}), kUsage));

    const json answer = f.start("what is the capital of france");

    EXPECT_EQ(answer, (json{{"reply", "Paris is the capital of France."},
                            {"agents", json::array({"Planner"})},
                            {"private_reply", false}}));
    const auto sent = f.model.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/v1/responses");
    EXPECT_EQ(sent[0].authorization, "Bearer sk-test");
    const json& body = sent[0].body;
    EXPECT_EQ(body["model"], "gpt-5-nano");
    // Nothing is kept at the service, so the model's reasoning has to come back in encrypted form
    // to be sent along with a later call.
    EXPECT_EQ(body["store"], false);
    EXPECT_EQ(body["include"], json::array({"reasoning.encrypted_content"}));
    EXPECT_EQ(body["reasoning"], (json{{"effort", "minimal"}}));
    EXPECT_EQ(body["max_output_tokens"], 1200);
    // No text callback was given to start, so a whole response is asked for instead of a stream.
    EXPECT_FALSE(body.contains("stream"));
    EXPECT_TRUE(body["instructions"].get<std::string>().starts_with("You are Zivo"));
    for (const auto& tool : body["tools"]) EXPECT_NE(tool["type"], "web_search") << "no hosted search at minimal";
    ASSERT_EQ(body["input"].size(), 1u);
    EXPECT_EQ(body["input"][0]["role"], "user");
    EXPECT_TRUE(body["input"][0]["content"].get<std::string>().ends_with("\nRequest: what is the capital of france"));
}

TEST(Planner, AWebQuestionIsPlannedAtLowEffortWithTheHostedSearch) {
    PlannerFixture f;
    // The search runs inside the service: its item needs no output from the planner, and the
    // answer text stands beside it. What remains to do is record it, as the Web helper and as one
    // counted search.
    json output = json::array(
        {{{"type", "web_search_call"}, {"id", "ws_1"}, {"status", "completed"}}, message("Sunny and 20 degrees.")});
    f.model.script(ScriptedAnswer::response(output, kUsage));

    const json answer = f.start("what's the weather in Paris");

    EXPECT_EQ(answer["agents"], json::array({"Planner", "Web"}));
    const json body = f.model.requests().at(0).body;
    EXPECT_EQ(body["reasoning"]["effort"], "low");
    EXPECT_EQ(body["max_output_tokens"], 5000);
    EXPECT_EQ(body["tools"].back(), (json{{"type", "web_search"}, {"search_context_size", "low"}}));
    const json usage = usageSummary(f.db());
    EXPECT_EQ(usage["today"]["web_searches"], 1);
    // Covers the tokens of kUsage and the search together; the comparison allows for
    // floating-point rounding.
    EXPECT_DOUBLE_EQ(usage["today"]["cost"].get<double>(), 0.010061);
}

TEST(Planner, AnswersWithoutTextSayWhatHappened) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        const char* reply;
    };
    // A refusal has its own content type, so there is no output text to read.
    const json refusal = {{"type", "message"}, {"content", json::array({{{"type", "refusal"}, {"refusal", "No."}}})}};
    // An empty answer still counts as success, while an incomplete one is replaced as a whole: the
    // text "Half" that it carries is not spoken.
    const std::vector<Case> cases{
        {"empty", ScriptedAnswer::response(json::array()), "Done."},
        {"refusal", ScriptedAnswer::response(json::array({refusal})), "I can’t help with that request."},
        {"incomplete", ScriptedAnswer::response(json::array({message("Half")}), nullptr, "incomplete"),
         "That took too long to work out. Please ask in a simpler way."},
    };
    for (const auto& c : cases) {
        PlannerFixture f;
        f.model.script(c.answer);
        EXPECT_EQ(f.start("hmm")["reply"], c.reply) << c.name;
    }
}

TEST(Planner, BackendToolsRunAtOnceAndTheModelIsCalledAgain) {
    PlannerFixture f;
    // With a null title the note takes the first line of its text: "milk\neggs" gives the title
    // "milk", while the body keeps both lines.
    f.model.script(ScriptedAnswer::response(
        json::array({functionCall("c1", "notes_create", {{"text", "milk\neggs"}, {"title", nullptr}})}), kUsage));
    f.model.script(ScriptedAnswer::response(json::array({message("Saved.")}), kUsage));

    const json answer = f.start("note milk and eggs and then tell me");

    EXPECT_EQ(answer["reply"], "Saved.");
    EXPECT_EQ(answer["agents"], json::array({"Planner", "Notes"}));
    const auto saved = notes::notesNewestFirst(f.db());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, "milk");
    EXPECT_EQ(saved[0].body, "milk\neggs");

    // The service stores nothing, so the second call repeats the prompt and the model's own call
    // ahead of the output; call_id ties the last two together.
    const json second = f.sentInput(1);
    ASSERT_EQ(second.size(), 3u) << "the prompt, the model's call and its output";
    EXPECT_EQ(second[1]["type"], "function_call");
    EXPECT_EQ(second[2],
              (json{{"type", "function_call_output"}, {"call_id", "c1"}, {"output", "Saved a note titled \"milk\"."}}));

    // Tokens add up over both calls: 2 × 1000 input, 2 × 200 cached and 2 × 50 output.
    const json usage = usageSummary(f.db());
    EXPECT_EQ(usage["today"]["requests"], 1) << "a conversation counts once";
    EXPECT_EQ(usage["today"]["input_tokens"], 2000);
    EXPECT_EQ(usage["today"]["cached_tokens"], 400);
    EXPECT_EQ(usage["total"]["output_tokens"], 100);
    EXPECT_EQ(usage["priced"], true);
}

// Five bad calls in one answer fail at different checks: JSON syntax, argument type, switched-off
// skill, the tool's own lookup and the tool name. None ends the conversation; the model gets all
// five errors in its next call and can still answer.
TEST(Planner, ToolCallsThatFailTheirChecksGoBackAsErrorOutputs) {
    PlannerFixture f;
    f.request.disabled = {"mail"};
    json call1 = functionCall("c1", "notes_read", json::object());
    call1["arguments"] = "{not json";
    f.model.script(ScriptedAnswer::response(json::array({
        call1,
        functionCall("c2", "notes_read", json::array()),
        functionCall("c3", "mail_read", {{"sender", nullptr}}),
        functionCall("c4", "notes_read", {{"note_id", 99}}),
        functionCall("c5", "teleport", json::object()),
    })));
    f.model.script(ScriptedAnswer::response(json::array({message("Sorry.")})));

    f.start("read my note");

    // Hiding the mail tools isn't enough, as the model may still name one; c3 shows that the skill
    // is also checked when a call arrives.
    const json offered = f.model.requests().at(0).body["tools"];
    for (const auto& tool : offered)
        EXPECT_FALSE(tool.value("name", "").starts_with("mail_")) << "switched-off skills offer no tools";
    EXPECT_EQ(outputsOf(f.sentInput(1)), (std::map<std::string, std::string>{
                                             {"c1", "Error: Arguments were not valid JSON."},
                                             {"c2", "Error: Arguments must be a JSON object."},
                                             {"c3", "Error: The Mail skill is off."},
                                             {"c4", "Error: No note has that id. Search again."},
                                             {"c5", "Error: Unknown tool."},
                                         }));
}

// One answer mixes a backend tool with two client tools. The search runs at once, but the next
// model call needs an output for each of the three, so the search result is held until the client
// reports.
TEST(Planner, ClientStepsPauseAndBackendOutputsWaitForTheClientsOutcomes) {
    PlannerFixture f;
    notes::insertNote(f.db(), "Groceries", "milk");
    f.request.contextApp = "Finder";
    f.model.script(ScriptedAnswer::response(json::array({
        functionCall("c1", "notes_search", {{"query", "groceries"}}),
        functionCall("c2", "mac_open_app", {{"name", "notion"}}),
        functionCall("c3", "mac_type_text", {{"text", "milk"}, {"app", "Notion"}}),
    })));

    const json paused = f.start("find my groceries note and then type it in notion");

    EXPECT_EQ(paused["reply"], "Working on it…");
    EXPECT_EQ(paused["agents"], json::array({"Planner", "Notes", "Computer"}));
    EXPECT_EQ(paused["private_reply"], true) << "a note was read";
    // The model wrote "notion"; the client is sent the installed app's own spelling, "Notion".
    EXPECT_EQ(
        paused["actions"],
        (json::array(
            {{{"id", "c2"}, {"helper", "Computer"}, {"mac_action", {{"kind", "open_app"}, {"app_name", "Notion"}}}},
             {{"id", "c3"},
              {"helper", "Computer"},
              {"mac_action", {{"kind", "type_text"}, {"text", "milk"}, {"app_name", "Notion"}}}}})));
    const std::string token = paused["continuation"];
    // 24 characters from an alphabet of 64 carry at most 144 bits, and they need no escaping in a
    // URL.
    EXPECT_EQ(token.size(), 24u);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    ASSERT_EQ(f.model.requests().size(), 1u) << "nothing more is asked while the client works";

    f.model.script(ScriptedAnswer::response(json::array({message("Done.")})));
    f.request.contextApp = "Notion";
    // c3 covers two details: success must be the boolean true, so the text "true" fails, and an
    // empty message is replaced by "No details."
    const json done = f.resume(token, json::array({{{"id", "c2"}, {"success", true}, {"message", "Opened Notion"}},
                                                   {{"id", "c3"}, {"success", "true"}, {"message", ""}}}));

    EXPECT_EQ(
        done,
        (json{{"reply", "Done."}, {"agents", json::array({"Planner", "Notes", "Computer"})}, {"private_reply", true}}));
    const json input = f.sentInput(1);
    const std::size_t n = input.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(input[n - 3]["call_id"], "c1") << "outputs follow the model's call order";
    EXPECT_EQ(input[n - 3]["output"], "id 1: Groceries | milk");
    EXPECT_EQ(input[n - 2]["output"], "Opened Notion");
    EXPECT_EQ(input[n - 1]["output"], "Error: No details.") << "success given as text is a failure";
    // The app in front changed before resuming, but the first message still names the one from the
    // start.
    EXPECT_NE(f.sentInput(1)[0]["content"].get<std::string>().find("<mac_context>Finder</mac_context>"),
              std::string::npos);
}

TEST(Planner, AStepWithoutAnOutcomeIsReportedAsNotRun) {
    PlannerFixture f;
    f.model.script(ScriptedAnswer::response(json::array({functionCall("c1", "mac_open_app", {{"name", "Slack"}}),
                                                         functionCall("c2", "mac_info", {{"topic", "battery"}})})));
    f.model.script(ScriptedAnswer::response(json::array({message("Slack failed.")})));

    const json paused = f.start("open slack and then check my battery");
    // c2 has no entry, and the second entry isn't an object. The stray entry is passed over and c2
    // gets the output of a step that didn't run, so the model still sees one output per call.
    f.resume(paused["continuation"],
             json::array({{{"id", "c1"}, {"success", false}, {"message", "Slack is not installed."}}, "junk"}));

    EXPECT_EQ(outputsOf(f.sentInput(1)), (std::map<std::string, std::string>{
                                             {"c1", "Error: Slack is not installed."},
                                             {"c2", "Error: Not run: an earlier step failed or was cancelled."},
                                         }));
}

TEST(Planner, InVoiceControlAPageLoadsInTheBrowserTabInUse) {
    PlannerFixture f;
    f.request.control = true;
    f.request.contextApp = "Safari";
    f.model.script(ScriptedAnswer::response(json::array({functionCall("c1", "web_open_search", {{"query", "cats"}}),
                                                         functionCall("c2", "web_open_search", {{"query", "dogs"}})})));

    const json paused = f.start("search cats");

    // The client is told both to reuse the tab and which browser it belongs to; the prompt names
    // the input kind as voice control.
    EXPECT_EQ(paused["actions"][0]["mac_action"],
              (json{{"kind", "web_search"}, {"query", "cats"}, {"in_current_tab", true}, {"app_name", "Safari"}}));
    EXPECT_EQ(f.model.requests().at(0).body["input"][0]["content"].get<std::string>().find(
                  "<input>voice control</input>") != std::string::npos,
              true);
}

// The two clock steps bracket the limit: 121 seconds are too late, 119 are still in time. No real
// time has to pass.
TEST(Planner, AContinuationExpiresAfterTwoMinutesAndIsTakenOnce) {
    PlannerFixture f;
    const json opens =
        ScriptedAnswer::response(json::array({functionCall("c1", "mac_open_app", {{"name", "Slack"}})})).body;
    const json expired = {{"reply", "That request expired before it finished. Check your computer, then ask again."},
                          {"agents", json::array({"Planner"})}};

    f.model.script(ScriptedAnswer::response(opens["output"]));
    const std::string late = f.start("open slack and then wait")["continuation"];
    f.now += 121;
    EXPECT_EQ(f.resume(late, json::array()), expired);

    f.model.script(ScriptedAnswer::response(opens["output"]));
    f.model.script(ScriptedAnswer::response(json::array({message("Okay.")})));
    const std::string token = f.start("open slack and then wait")["continuation"];
    f.now += 119;
    // Empty results still resume; the model is called although the open step has no outcome.
    EXPECT_EQ(f.resume(token, json::array())["reply"], "Okay.");
    EXPECT_EQ(f.resume(token, json::array()), expired) << "a token resumes once";
    EXPECT_EQ(f.resume("never-issued", json::array()), expired);
    // Two starts and the one resume that succeeded; the three refused ones don't reach the model.
    EXPECT_EQ(f.model.requests().size(), 3u);
}

TEST(Planner, TheThirteenthModelCallIsNeverMade) {
    PlannerFixture f;
    // Thirteen answers are queued, so a thirteenth call would find one if it were made.
    // skills_list runs in the backend, so nothing pauses and the limit of 12 is met within one
    // start.
    for (int i = 0; i < 13; ++i)
        f.model.script(ScriptedAnswer::response(
            json::array({functionCall("c" + std::to_string(i), "skills_list", json::object())})));

    const json answer = f.start("list my skills and then again");

    EXPECT_EQ(answer["reply"], "That needed too many steps. Please split it into smaller requests.");
    EXPECT_EQ(f.model.requests().size(), 12u);
}

// The step limit belongs to the request, not to one pause: 15 steps in the first and 6 in the
// second make 21. Five of the six are handed out, and c21 gets an error output in place of an
// action.
TEST(Planner, TheTwentyFirstClientStepOverAllResumptionsIsRefused) {
    PlannerFixture f;
    const auto infoCalls = [](int first, int count) {
        json output = json::array();
        for (int i = first; i < first + count; ++i)
            output.push_back(functionCall("c" + std::to_string(i), "mac_info", {{"topic", "battery"}}));
        return output;
    };
    f.model.script(ScriptedAnswer::response(infoCalls(1, 15)));
    f.model.script(ScriptedAnswer::response(infoCalls(16, 6)));
    f.model.script(ScriptedAnswer::response(json::array({message("Enough.")})));

    const json first = f.start("check my battery fifteen times and then more");
    ASSERT_EQ(first["actions"].size(), 15u);
    json results = json::array();
    for (const auto& step : first["actions"])
        results.push_back({{"id", step["id"]}, {"success", true}, {"message", "90%"}});
    const json second = f.resume(first["continuation"], results);
    ASSERT_EQ(second["actions"].size(), 5u);
    results = json::array();
    for (const auto& step : second["actions"])
        results.push_back({{"id", step["id"]}, {"success", true}, {"message", "90%"}});
    f.resume(second["continuation"], results);

    // Index 2 is the third model call, where the refusal of c21 travels beside the client's
    // outcomes for c16 to c20.
    EXPECT_EQ(outputsOf(f.sentInput(2))["c21"],
              "Error: Too many computer steps for one request. Tell the user what is done and ask them to continue.");
    EXPECT_EQ(outputsOf(f.sentInput(2))["c20"], "90%");
}

// The statuses tried twice are 429 and the 5xx ones; a rejected key, a model out of reach or a bad
// request would fail the same way again.
TEST(Planner, EveryFailureOfTheServiceBecomesItsSentence) {
    struct Case {
        int status;
        json body;
        const char* sentence;
        std::size_t attempts;
    };
    const json quota = {{"error", {{"code", "insufficient_quota"}, {"message", "x"}}}};
    // An exhausted quota shares status 429 with a busy service, and the error code decides between
    // their sentences. It is tried twice all the same.
    const std::vector<Case> cases{
        {401, {}, "OpenAI rejected the API key. Check it in Settings → API keys.", 1},
        {403, {}, "This API key can’t use Zivo’s AI model.", 1},
        {404, {}, "This API key can’t use Zivo’s AI model.", 1},
        {429, quota, "Your OpenAI account is out of credits.", 2},
        {429, {}, "OpenAI is busy right now. Please try again in a moment.", 2},
        {500, {}, "OpenAI is having trouble right now.", 2},
        {503, "not json", "OpenAI is having trouble right now.", 2},
        {400, {}, "OpenAI couldn’t process that request.", 1},
    };
    for (const auto& c : cases) {
        PlannerFixture f;
        // Queued twice so that a retry meets the same failure; where one attempt is made, the
        // second stays unused.
        f.model.script(ScriptedAnswer::error(c.status, c.body));
        f.model.script(ScriptedAnswer::error(c.status, c.body));
        const json answer = f.start("tell me a joke");
        EXPECT_EQ(answer, (json{{"reply", std::string(c.sentence) + " Simple commands still work."},
                                {"agents", json::array({"Planner"})},
                                {"ai_error", true}}))
            << c.status;
        EXPECT_EQ(f.model.requests().size(), c.attempts) << c.status;
        EXPECT_EQ(usageSummary(f.db())["total"]["requests"], 0) << "a failed call records no usage";
    }
}

TEST(Planner, ARetryableStatusIsTriedOnceMore) {
    PlannerFixture f;
    f.model.script(ScriptedAnswer::error(502));
    f.model.script(ScriptedAnswer::response(json::array({message("Hello.")})));
    EXPECT_EQ(f.start("say hello")["reply"], "Hello.");
}

TEST(Planner, AServiceThatCannotBeReachedTellsTheUserToCheckTheConnection) {
    PlannerFixture f;
    // Replaces the fixture's planner with one aimed at a free port, where no service answers.
    // Tools are left out, as no model answer arrives that could call one.
    PlannerSetup setup;
    setup.model = "gpt-5-nano";
    setup.readKey = [] { return std::optional<std::string>("sk-test"); };
    setup.address = upstream::ServiceAddress{"http://127.0.0.1:" + std::to_string(zivo::testing::freeLoopbackPort())};
    setup.now = [] { return 0.0; };
    f.planner = std::make_unique<Planner>(std::move(setup));

    EXPECT_EQ(f.start("tell me a joke")["reply"],
              "I couldn’t reach OpenAI. Check your internet connection. Simple commands still work.");
}

TEST(Planner, StreamedTextIsForwardedPieceByPieceUntilAToolIsAnnounced) {
    PlannerFixture f;
    const json final = ScriptedAnswer::response(json::array({message("Hi there, friend.")}), kUsage).body;
    ScriptedAnswer streamed;
    streamed.events = streamedText({"Hi", " there,", " friend."}, final);
    f.model.script(streamed);
    // The flag beside a piece says whether it is private; nothing private was read here, so it
    // stays false.
    std::vector<std::pair<std::string, bool>> pieces;

    const json answer =
        f.start("say hi", [&](const std::string& piece, bool isPrivate) { pieces.emplace_back(piece, isPrivate); });

    EXPECT_EQ(pieces,
              (std::vector<std::pair<std::string, bool>>{{"Hi", false}, {" there,", false}, {" friend.", false}}));
    EXPECT_EQ(answer["reply"], "Hi there, friend.");
    EXPECT_EQ(f.model.requests().at(0).body["stream"], true);
    EXPECT_EQ(usageSummary(f.db())["today"]["requests"], 1);

    // A response that goes on to call a tool speaks none of its later text.
    PlannerFixture g;
    ScriptedAnswer acting;
    const json call = functionCall("c1", "skills_list", json::object());
    // Text arrives on both sides of output_item.added, the event that announces the call, so "Let
    // me look." is spoken and "hidden" isn't.
    acting.events = {
        {{"type", "response.output_text.delta"}, {"delta", "Let me look."}},
        {{"type", "response.output_item.added"}, {"item", call}},
        {{"type", "response.output_text.delta"}, {"delta", "hidden"}},
        {{"type", "response.completed"}, {"response", ScriptedAnswer::response(json::array({call})).body}}};
    g.model.script(acting);
    g.model.script(ScriptedAnswer::response(json::array({message("None yet.")})));
    std::string spoken;
    g.start("list my skills", [&](const std::string& piece, bool) { spoken += piece; });
    // The silence lasts for that response alone: the text of the next call is spoken again. The
    // two texts meet without a space because the callback's pieces are simply appended.
    EXPECT_EQ(spoken, "Let me look.None yet.");
}

// A stream counts as complete only with response.completed. The cases differ in how it is missed:
// a broken connection, an orderly end and a failure reported by the service.
TEST(Planner, AStreamCutBeforeCompletionIsAnUnexpectedError) {
    const json failedEvent = {{"type", "response.failed"}, {"response", {{"status", "failed"}}}};
    struct Case {
        const char* name;
        std::vector<json> events;
        bool cut;
    };
    const std::vector<Case> cases{
        {"cut", {{{"type", "response.output_text.delta"}, {"delta", "Half"}}}, true},
        {"ended", {{{"type", "response.output_text.delta"}, {"delta", "Half"}}}, false},
        {"failed", {failedEvent}, false},
    };
    for (const auto& c : cases) {
        PlannerFixture f;
        ScriptedAnswer broken;
        broken.events = c.events;
        broken.cutBeforeEnd = c.cut;
        f.model.script(broken);
        std::string spoken;
        const json answer = f.start("tell me a story", [&](const std::string& piece, bool) { spoken += piece; });
        EXPECT_EQ(answer["reply"], "My AI helpers hit an unexpected error. Simple commands still work.") << c.name;
        EXPECT_EQ(answer["ai_error"], true) << c.name;
        // A retry could speak the start of an answer twice, so a stream that has begun isn't
        // repeated, unlike the 429 and 5xx statuses above.
        EXPECT_EQ(f.model.requests().size(), 1u) << c.name << ": no retry once bytes arrived";
    }
}

TEST(Planner, StatusTellsWhatIsMissing) {
    PlannerFixture f;
    // The argument says whether AI is switched on; having a key is the other condition. ai_active
    // is true only when both hold.
    EXPECT_EQ(f.planner->status(true)["status"], "Five helpers ready · gpt-5-nano");
    EXPECT_EQ(f.planner->status(true)["ai_active"], true);
    EXPECT_EQ(f.planner->status(false)["status"], "AI helpers are off. Simple commands still work.");
    EXPECT_EQ(f.planner->status(false)["ai_active"], false);

    std::optional<std::string> key;
    PlannerSetup setup;
    setup.model = "gpt-5-mini";
    // Captured by reference and read at use, so the later assignment to `key` reaches the planner
    // without rebuilding it.
    setup.readKey = [&key] { return key; };
    setup.address = upstream::ServiceAddress{f.model.base()};
    setup.now = [] { return 0.0; };
    Planner later(std::move(setup));
    EXPECT_EQ(later.status(true),
              (json{{"ai_configured", false},
                    {"ai_enabled", true},
                    {"ai_active", false},
                    {"model", "gpt-5-mini"},
                    {"helpers", assistant::plannerHelpers()},
                    {"status", "Add your OpenAI key in Settings → API keys to turn on AI helpers."}}));
    key = "sk-added-later";
    EXPECT_TRUE(later.ready()) << "a key written later is found at the next use";
}

// Warming is a plain lookup of the configured model: it contacts the service but asks for no
// generated text.
TEST(Planner, WarmingLooksTheModelUp) {
    PlannerFixture f;
    f.model.script(ScriptedAnswer::response(json::array()));
    f.planner->warm();
    const auto sent = f.model.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/v1/models/gpt-5-nano");
}

}  // namespace
}  // namespace zivo::planner::testing
