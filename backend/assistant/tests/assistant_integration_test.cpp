// The assistant paths of the running zivo-backend.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/backend/backend_process.h"

namespace {

using nlohmann::json;
using zivo::testing::BackendProcess;

// Installed apps come from HOME and the XDG data folders: keep the machine's out.
BackendProcess::Options isolated() {
    // The home folder is newly made, and both XDG entries point to "share" inside it, so the app
    // lookup finds none of the developer's own programs.
    BackendProcess::Options options;
    const auto home = zivo::testing::makeTemporaryFolder("zivo-assistant-it-home-");
    options.environment = {{"HOME", home.string()},
                           {"XDG_DATA_HOME", (home / "share").string()},
                           {"XDG_DATA_DIRS", (home / "share").string()}};
    return options;
}

// GoogleTest builds a new fixture for each test, so each one starts its own backend process with
// its own home folder, and no test can lean on what another stored.
class AssistantPaths : public ::testing::Test {
protected:
    BackendProcess backend{isolated()};
};

TEST_F(AssistantPaths, CommandOpensSafariPolitelyAsked) {
    // The wake phrase, "could you please" and the closing "please" must all be gone before the
    // rules see the request, or Safari would not be recognised.
    const auto a = backend.post("/command", json{{"text", "Hey zivo, could you please open Safari please"}});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.json["reply"], "Opening Safari…");
    EXPECT_EQ(a.json["mac_action"], (json{{"kind", "open_app"}, {"app", "safari"}}));
    EXPECT_EQ(a.json["agents"], json::array({"Computer"}));
    EXPECT_EQ(a.json["private_reply"], false);
    EXPECT_TRUE(a.json["timing_ms"].is_number_integer());
    // the snapshot travels with every answer
    EXPECT_TRUE(a.json["notes"].is_array());
    // Opening an app leaves the devices alone, so the lamp still reports its starting state.
    EXPECT_EQ(a.json["devices"]["Desk lamp"], false);
}

// Two commands in one sentence come back as two actions under a single "Done.", numbered from
// step-1 in spoken order. The agents list follows the same order.
TEST_F(AssistantPaths, AssistantAnswersSeveralStepsInOrder) {
    const auto a = backend.post("/assistant", json{{"text", "open Safari and then search for cats"}});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.json["reply"], "Done.");
    // An ASSERT, because the lines below index into the list and must not run when an action is
    // missing.
    ASSERT_EQ(a.json["actions"].size(), 2u);
    EXPECT_EQ(a.json["actions"][0]["id"], "step-1");
    EXPECT_EQ(a.json["actions"][0]["helper"], "Computer");
    EXPECT_EQ(a.json["actions"][1]["id"], "step-2");
    EXPECT_EQ(a.json["actions"][1]["helper"], "Web");
    EXPECT_EQ(a.json["agents"], json::array({"Computer", "Web"}));
}

// Follows a note through two requests. The first answer asks for the content by naming a pending
// state; the caller has to send that state back with the next text.
TEST_F(AssistantPaths, NotesAndDevicesChangeTheSnapshot) {
    auto a = backend.post("/assistant", json{{"text", "make a note"}});
    EXPECT_EQ(a.json["pending"], "note_content");
    // The pending value is what makes "buy milk" the content of the note and not a request of its
    // own. With no title given, the title comes from these words.
    a = backend.post("/assistant", json{{"text", "buy milk"}, {"pending", "note_content"}});
    EXPECT_EQ(a.json["action"], "created");
    ASSERT_EQ(a.json["notes"].size(), 1u);
    EXPECT_EQ(a.json["notes"][0]["title"], "buy milk");

    a = backend.post("/command", json{{"text", "turn on the desk lamp"}});
    // The answer already shows the lamp on, so the snapshot is taken after the command has run.
    EXPECT_EQ(a.json["devices"]["Desk lamp"], true);
}

// The switch is spoken on one path and read back on another, which shows that the change outlives
// the request that made it.
TEST_F(AssistantPaths, SpokenAiSwitchIsStoredInPreferences) {
    auto a = backend.post("/command", json{{"text", "turn off ai"}});
    EXPECT_EQ(a.json["reply"], "AI helpers are off.");
    EXPECT_EQ(a.json["agents"], json::array({"Settings"}));
    const auto status = backend.get("/assistant/status");
    EXPECT_EQ(status.json["ai_enabled"], false);
}

// A request answered by the local rules uses the same streaming path as a longer answer, but sends
// a single JSON line and ends.
TEST_F(AssistantPaths, LocalStreamSendsOneResultLine) {
    const auto a = backend.post("/assist/stream", json{{"text", "what's my battery"}, {"speak", true}});
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.header("content-type").value_or(""), "application/x-ndjson");
    EXPECT_EQ(a.header("cache-control").value_or(""), "no-cache");
    EXPECT_EQ(a.header("connection").value_or(""), "close");
    // The length is not announced beforehand; the closed connection marks the end of the body.
    EXPECT_FALSE(a.header("content-length").has_value());
    std::istringstream lines(a.body);
    std::vector<json> parsed;
    // Each line must parse on its own: json::parse throws on a broken or empty line, which fails
    // the test.
    for (std::string line; std::getline(lines, line);) parsed.push_back(json::parse(line));
    ASSERT_EQ(parsed.size(), 1u) << a.body;
    const json& r = parsed[0];
    EXPECT_EQ(r["type"], "result");
    EXPECT_EQ(r["reply"], "Checking the battery…");
    EXPECT_EQ(r["mac_action"], (json{{"kind", "battery"}}));
    // The key has to be present and null, not left out. Checking contains first also matters
    // because reading a missing key through a const json is undefined.
    EXPECT_TRUE(r.contains("first_text_ms"));
    EXPECT_TRUE(r["first_text_ms"].is_null());
    EXPECT_TRUE(r["timing_ms"].is_number_integer());
    // Asking for speech does not by itself put a speech_id in a locally answered result.
    EXPECT_FALSE(r.contains("speech_id"));
    EXPECT_TRUE(r["devices"].is_object());
}

// Steps are checked when the skill is saved. The error counts steps from 1, quotes the step and
// ends with the reason.
TEST_F(AssistantPaths, SkillEditorRefusesStepsTheRulesCannotRun) {
    // "list helpers" gets a normal answer when spoken alone, yet it is refused as a step. The
    // valid first step does not save the skill.
    auto a = backend.post("/skills/save", json{{"name", "Evening"}, {"steps", {"open Safari", "list helpers"}}});
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.error(), "Step 2 isn’t a command Zivo understands: “list helpers”. Here are my helpers.");
    // Here the wording is that of a device command, but the device is unknown, so the reason
    // differs.
    a = backend.post("/skills/save", json{{"name", "Evening"}, {"steps", {"turn on the garage"}}});
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.error(), "Step 1 isn’t a command Zivo understands: “turn on the garage”. I don’t know that device.");

    // The same name is accepted now that both steps can run, and the skill is then started with
    // its name in lower case.
    a = backend.post("/skills/save", json{{"name", "Evening"}, {"steps", {"open Safari", "turn on the desk lamp"}}});
    ASSERT_EQ(a.status, 200) << a.body;
    a = backend.post("/command", json{{"text", "run evening"}});
    EXPECT_EQ(a.json["reply"], "Evening is done.");
    EXPECT_EQ(a.json["actions"][0]["helper"], "Skills");
    // Proves that the steps really ran, beyond the reply saying so.
    EXPECT_EQ(a.json["devices"]["Desk lamp"], true);
}

// One request that must be turned down: where it is sent, its body, and the exact sentence
// expected back.
struct Refusal {
    const char* path;
    json body;
    const char* error;
};

// Inherits the fixture as well as the parameter, so each row of the table gets a backend of its
// own.
class AssistantRequestChecks : public AssistantPaths, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AssistantRequestChecks, AnswerTheirSentence) {
    const auto a = backend.post(GetParam().path, GetParam().body);
    EXPECT_EQ(a.status, 400) << a.body;
    EXPECT_EQ(a.error(), GetParam().error);
}

// The over-long values sit one past the limit: 81 characters of app name, 4001 of text, 201 of a
// reminder. LongestAllowedValuesPass sends 80, 4000 and 200. Text made of spaces counts as empty,
// and a value of the wrong type gets the same sentence as one of the wrong size.
INSTANTIATE_TEST_SUITE_P(
    Table, AssistantRequestChecks,
    ::testing::Values(
        Refusal{"/assistant", json{{"text", "hi"}, {"context_app", std::string(81, 'a')}}, "Invalid app context"},
        Refusal{"/command", json{{"text", "hi"}, {"context_app", 5}}, "Invalid app context"},
        // the first failing check answers
        Refusal{"/command", json{{"context_app", 5}}, "Invalid app context"},
        Refusal{"/assistant", json::object(), "Command must contain 1 to 4000 characters"},
        Refusal{"/assistant", json{{"text", "   "}}, "Command must contain 1 to 4000 characters"},
        Refusal{"/assistant", json{{"text", 42}}, "Command must contain 1 to 4000 characters"},
        Refusal{"/assistant", json{{"text", std::string(4001, 'a')}}, "Command must contain 1 to 4000 characters"},
        Refusal{"/command", json{{"text", "hi"}, {"history", json::array({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21})}},
                "Invalid conversation history"},
        Refusal{"/command", json{{"text", "hi"}, {"history", "yesterday"}}, "Invalid conversation history"},
        Refusal{"/command", json{{"text", "hi"}, {"reminders", json::array({"ok", 3})}}, "Invalid reminders"},
        Refusal{"/command", json{{"text", "hi"}, {"reminders", json::array({std::string(201, 'r')})}},
                "Invalid reminders"},
        Refusal{"/assist/stream", json{{"text", "hi"}, {"mail_context", "key"}}, "Invalid mail context"},
        Refusal{"/assist/stream", json{{"text", ""}}, "Command must contain 1 to 4000 characters"}));

// The counterpart of the refusals above: values exactly at the limit are let through.
TEST_F(AssistantPaths, LongestAllowedValuesPass) {
    const auto a = backend.post("/command", json{{"text", std::string(4000, 'a')},
                                                 {"context_app", std::string(80, 'a')},
                                                 {"reminders", json::array({std::string(200, 'r')})}});
    EXPECT_EQ(a.status, 200) << a.body;
    // A row of letters is no command, so the request is accepted with status 200 and still
    // reported as not understood.
    EXPECT_EQ(a.json["understood"], false);
}

}  // namespace
