/*
 * Checks the spoken skills commands from the request text to the complete result record: lists,
 * switches of built-in and custom skills, and the choice of the skill that a request starts.
 * Built-in switches are judged by the preference they return and custom ones by what the database
 * holds afterwards. Requests are written in lower case, as the functions under test expect.
 */
#include "backend/skills/skill_commands.h"

#include "backend/skills/tests/temp_store.h"

#include <gtest/gtest.h>

namespace zivo::skills {
namespace {

using nlohmann::json;

std::optional<std::string> anyCommandStep(std::string_view, store::Database&) {
    return std::nullopt;
}

class SkillCommandsTest : public ::testing::Test {
protected:
    testing::TempStore store{createSkillsTable};
    store::Database db = store.connect();

    // With no phrases given, save stores the skill's name as its only phrase.
    void add(const char* name, json phrases = json::array(), bool enabled = true) {
        save(db, {{"name", name}, {"phrases", phrases}, {"steps", {"open Safari"}}, {"enabled", enabled}},
             anyCommandStep);
    }
};

// Builds the expected record separately from the code under test, so a changed action or member
// name is noticed.
json skillsReply(const char* reply) {
    return {{"reply", reply}, {"action", "skills"}};
}

TEST_F(SkillCommandsTest, ListsCustomSkillsAndSwitchedOffBuiltins) {
    EXPECT_EQ(handle(db, "list my skills", {}),
              skillsReply("You have no skills of your own yet. Open Skills to make one."));
    add("Work mode");
    add("morning", json::array(), false);
    // The double space must not matter. The set holds ai and web, but the reply follows the
    // built-in table and so names Web & browser first.
    EXPECT_EQ(handle(db, "which  skills are on", {"ai", "web"}),
              skillsReply("Your skills: morning (off), Work mode. Turned off: Web & browser, AI helpers."));
    EXPECT_EQ(handle(db, "skills", {}), skillsReply("Your skills: morning (off), Work mode."));
    EXPECT_EQ(handle(db, "list my skills please", {}), std::nullopt);
}

// One request, the skills that are off before it, and the whole record expected back.
struct SwitchCase {
    const char* text;
    OffSet off;
    json answer;
};

TEST_F(SkillCommandsTest, SwitchesBuiltinSkillsThroughPreferences) {
    const auto withPreference = [](const char* reply, json preference) {
        json answer = skillsReply(reply);
        answer["set_preference"] = std::move(preference);
        return answer;
    };
    // Each list expected here is the complete new one. "ai" is off in the first two cases yet
    // stays out of the list, as it has its own preference. Switching on a skill that is already on
    // still returns a list, here an empty one.
    const SwitchCase cases[] = {
        {"turn off the web skill",
         {"mail", "ai"},
         withPreference("The Web & browser skill is off.", {{"disabled_skills", {"mail", "web"}}})},
        {"switch on my web and browser skill",
         {"web", "mail", "ai"},
         withPreference("The Web & browser skill is on.", {{"disabled_skills", {"mail"}}})},
        {"turn   the email skill off", {}, withPreference("The Mail skill is off.", {{"disabled_skills", {"mail"}}})},
        {"enable the web skill",
         {},
         withPreference("The Web & browser skill is on.", {{"disabled_skills", json::array()}})},
        {"disable ai skill", {}, withPreference("The AI helpers skill is off.", {{"ai_enabled", false}})},
        {"turn on the smart helpers skill",
         {"ai", "web"},
         withPreference("The AI helpers skill is on.", {{"ai_enabled", true}})},
        {"turn off the settings skill",
         {},
         skillsReply("Zivo settings always stay on, so you can manage Zivo by voice.")},
        {"turn on the gym skill",
         {},
         skillsReply("I don’t have a skill with that name. Say “list my skills” to hear them.")},
    };
    for (const auto& c : cases) EXPECT_EQ(handle(db, c.text, c.off), c.answer) << c.text;
}

// The answers carry no set_preference, and the flag is read back from the database. The two
// sentences put the state after and before the name, which takes different patterns.
TEST_F(SkillCommandsTest, SwitchesCustomSkillsAtOnce) {
    add("Work mode");
    EXPECT_EQ(handle(db, "switch the work mode skill off", {}), skillsReply("Your Work mode skill is off."));
    EXPECT_FALSE(custom(db)[0].enabled);
    EXPECT_EQ(handle(db, "turn on work mode skill", {}), skillsReply("Your Work mode skill is on."));
    EXPECT_TRUE(custom(db)[0].enabled);
}

// A switch must end in "skill" or in "skill on" or "skill off", so a trailing "now" rules it out.
// "what skills" is only the start of a list phrase.
TEST_F(SkillCommandsTest, OtherRequestsAreNoSkillsCommand) {
    for (const char* text : {"turn off the lights", "open safari", "turn off the web skill now", "what skills"}) {
        EXPECT_EQ(handle(db, text, {}), std::nullopt) << text;
    }
}

TEST_F(SkillCommandsTest, MatchesTheSkillARequestStarts) {
    add("Work mode");
    add("Focus", {"deep work", "focus time"});
    add("work", {"work mode"});  // later in name order than "Focus", earlier than "Work mode"

    // "start my skill focus time" loses "start", "my" and "skill", and what remains is a phrase of
    // Focus. "launch the focus skill!" loses its punctuation first, or the closing "skill" would
    // not be at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"work mode", "work"},  // "work" is first in name order and has the phrase
        {"run work mode", "work"},  {"launch the focus skill!", "Focus"}, {"start my skill focus time", "Focus"},
        {"do deep work.", "Focus"}, {"activate  work", "work"},
    };
    for (const auto& [text, name] : cases) {
        const auto skill = match(db, text);
        ASSERT_TRUE(skill) << text;
        EXPECT_EQ(skill->name, name) << text;
    }
    EXPECT_FALSE(match(db, "run something else"));
    // "open" is not one of the starting verbs, so only the full text is compared, and no skill has
    // that name or phrase.
    EXPECT_FALSE(match(db, "open work mode"));
}

// The comma and the exclamation mark go, while the curly apostrophe and the hyphen stay. The first
// text starts with "run" and yields a second candidate; the other has no such verb and yields just
// the trimmed request, with its "é" kept as a letter.
TEST(SkillMatching, CandidatesKeepLettersApostrophesAndHyphens) {
    EXPECT_EQ(matchCandidates("run mum’s check-in, now!"),
              (std::vector<std::string>{"run mum’s check-in now", "mum’s check-in now"}));
    EXPECT_EQ(matchCandidates("  café time? "), (std::vector<std::string>{"café time"}));
}

}  // namespace
}  // namespace zivo::skills
