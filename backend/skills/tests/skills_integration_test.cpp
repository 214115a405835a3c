/*
 * Drives the skills endpoints of a running backend over HTTP and checks the outcomes in the
 * answer, in a later GET and in preferences.json in the data folder. gtest builds a new fixture,
 * and with it a new BackendProcess, for each test. Within a test the requests build on one
 * another, so their order matters: later expectations rely on what earlier posts left behind.
 */
#include "testing/backend/backend_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;
using zivo::testing::BackendProcess;

class SkillsPathsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no request goes to a backend that
    // did not start.
    void SetUp() override { ASSERT_TRUE(backend.running()) << backend.standardError(); }

    // Reads the file anew on each call, so it shows what the last request saved; a missing or
    // empty file makes json::parse throw, which fails the test.
    json preferences() const {
        std::ifstream file(backend.dataDir() / "preferences.json");
        std::stringstream text;
        text << file.rdbuf();
        return json::parse(text.str());
    }

    json builtin(const json& summary, const std::string& id) const {
        for (const auto& skill : summary["builtin"]) {
            if (skill["id"] == id) return skill;
        }
        // Becomes a JSON null; indexing that with "enabled" gives null again, so an absent skill
        // fails the comparison instead of crashing the test.
        return nullptr;
    }

    BackendProcess backend;
};

TEST_F(SkillsPathsTest, TogglingABuiltinRewritesDisabledSkills) {
    auto answer = backend.post("/skills/toggle", json{{"id", "web"}, {"enabled", false}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(builtin(answer.json, "web")["enabled"], false);
    EXPECT_EQ(preferences()["disabled_skills"], json{"web"});

    backend.post("/skills/toggle", json{{"id", "mail"}, {"enabled", false}});
    // mail comes first although web was turned off earlier, so the list does not follow the order
    // of switching. The extra parentheses stop the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(preferences()["disabled_skills"], (json{"mail", "web"}));

    answer = backend.post("/skills/toggle", json{{"id", "web"}, {"enabled", true}});
    EXPECT_EQ(builtin(answer.json, "web")["enabled"], true);
    EXPECT_EQ(preferences()["disabled_skills"], json{"mail"});
    EXPECT_EQ(builtin(backend.get("/skills").json, "mail")["enabled"], false);
}

TEST_F(SkillsPathsTest, TheLockedSkillCannotBeTurnedOff) {
    // Each id is wrapped in json(...) so that the braced list has one element type; the null id
    // must get the same sentence as the named ones.
    for (const json& id : {json("settings"), json("weather"), json(nullptr)}) {
        const auto answer = backend.post("/skills/toggle", json{{"id", id}, {"enabled", false}});
        EXPECT_EQ(answer.status, 400) << id;
        EXPECT_EQ(answer.error(), "That skill can’t be turned off.") << id;
    }
    EXPECT_EQ(builtin(backend.get("/skills").json, "settings")["enabled"], true);
}

TEST_F(SkillsPathsTest, TheAiSkillSwitchesAiEnabled) {
    auto answer = backend.post("/skills/toggle", json{{"id", "ai"}, {"enabled", false}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(builtin(answer.json, "ai")["enabled"], false);
    EXPECT_EQ(preferences()["ai_enabled"], false);
    EXPECT_EQ(backend.get("/assistant/status").json["ai_enabled"], false);

    // Switching another skill never writes "ai" into the list.
    backend.post("/skills/toggle", json{{"id", "notes"}, {"enabled", false}});
    EXPECT_EQ(preferences()["disabled_skills"], json{"notes"});

    backend.post("/skills/toggle", json{{"id", "ai"}, {"enabled", true}});
    EXPECT_EQ(preferences()["ai_enabled"], true);
    EXPECT_EQ(builtin(backend.get("/skills").json, "ai")["enabled"], true);
}

TEST_F(SkillsPathsTest, SavedSkillsShowAndNamesAreUniqueIgnoringCase) {
    auto answer = backend.post("/skills/save",
                               json{{"name", "Work mode"}, {"steps", {"set volume to 30", "turn on the desk lamp"}}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json custom = backend.get("/skills").json["custom"];
    // Stops the test unless there is one entry, because reading custom[0] of a const empty array
    // is undefined.
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0]["name"], "Work mode");
    // No phrases were sent, so the name serves as the one phrase.
    EXPECT_EQ(custom[0]["phrases"], json{"Work mode"});
    EXPECT_EQ(custom[0]["steps"], (json{"set volume to 30", "turn on the desk lamp"}));
    EXPECT_EQ(custom[0]["enabled"], true);

    answer = backend.post("/skills/save", json{{"name", "work MODE"}, {"steps", {"mute"}}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "You already have a skill with that name.");

    const json id = custom[0]["id"];
    // With its own id the skill may take the name that was refused a moment ago: it does not count
    // as its own duplicate.
    answer =
        backend.post("/skills/save", json{{"id", id}, {"name", "work MODE"}, {"steps", {"mute"}}, {"enabled", false}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["custom"][0]["name"], "work MODE");
    EXPECT_EQ(answer.json["custom"][0]["enabled"], false);

    answer = backend.post("/skills/toggle", json{{"id", id}, {"enabled", true}});
    EXPECT_EQ(answer.json["custom"][0]["enabled"], true);

    answer = backend.post("/skills/delete", json{{"id", id}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["custom"], json::array());
}

TEST_F(SkillsPathsTest, RefusalsAnswerTheirSentences) {
    // Each row is a path, a body and the sentence expected with status 400. Steps are numbered
    // from 1, so the bad second entry, index 1, is reported as step 2.
    const std::tuple<const char*, json, const char*> cases[] = {
        {"/skills/save", json{{"name", ""}, {"steps", {"mute"}}}, "Give the skill a name of 1 to 40 characters."},
        {"/skills/save", json{{"name", "Go"}, {"steps", "mute"}}, "Steps: use 1 to 10 items of 1 to 200 characters."},
        {"/skills/save", json{{"name", "Lights"}, {"steps", {"turn on the desk lamp", "turn on the garage"}}},
         "Step 2 isn’t a command Zivo understands: “turn on the garage”. I don’t know that device."},
        {"/skills/save", json{{"id", "one"}, {"name", "Go"}, {"steps", {"mute"}}}, "Invalid request"},
        {"/skills/toggle", json{{"id", "web"}, {"enabled", "off"}}, "Choose on or off."},
        {"/skills/toggle", json{{"id", 1.5}, {"enabled", true}}, "Invalid request"},
        {"/skills/delete", json{{"id", "1"}}, "Invalid request"},
        {"/skills/delete", json::object(), "Invalid request"},
    };
    for (const auto& [path, body, sentence] : cases) {
        const auto answer = backend.post(path, body);
        EXPECT_EQ(answer.status, 400) << path << " " << body;
        EXPECT_EQ(answer.error(), sentence) << path << " " << body;
    }
    // None of the refused saves may leave a skill behind.
    EXPECT_EQ(backend.get("/skills").json["custom"], json::array());
    EXPECT_EQ(backend.post("/skills/other", json::object()).status, 404);
}

}  // namespace
