/*
 * Exercises the custom skill store against a temporary database: saving, the refusals, name order,
 * switching, deleting and the summary, plus the default check of device steps. The fixture's
 * helpers save a skill or turn a refusal into its sentence, so a test can compare texts. Several
 * tests pick skills by position, which relies on custom() returning them in name order.
 */
#include "backend/skills/custom_skills.h"

#include "backend/shell/failures.h"
#include "backend/skills/step_check.h"
#include "backend/skills/tests/temp_store.h"

#include <gtest/gtest.h>

namespace zivo::skills {
namespace {

using nlohmann::json;

// Accepts every step, so that a test about names or limits cannot fail because of the step check.
std::optional<std::string> anyStep(std::string_view, store::Database&) {
    return std::nullopt;
}

class CustomSkillsTest : public ::testing::Test {
protected:
    // Must stay above db: members are built in this order and destroyed in reverse, so the
    // connection closes before the store goes. GoogleTest makes a new fixture for each test, so no
    // rows carry over.
    testing::TempStore store{createSkillsTable};
    store::Database db = store.connect();

    void saveOk(const json& request, const StepCheck& check = anyStep) { save(db, request, check); }

    // Gives the sentence of the refusal, or "saved" if there was none, so an unwanted success
    // shows up as a plain mismatch. Exceptions of other types are not caught and fail the test.
    std::string refusal(const json& request, const StepCheck& check = anyStep) {
        try {
            save(db, request, check);
        } catch (const shell::Refusal& error) {
            EXPECT_EQ(error.kind(), shell::RefusalKind::unacceptable);
            return error.what();
        }
        return "saved";
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& skill : custom(db)) out.push_back(skill.name);
        return out;
    }
};

// Covers a missing phrase list, an empty one and a filled one. The first two fall back to the
// skill's trimmed name.
TEST_F(CustomSkillsTest, StoresATrimmedSkillWithItsNameAsPhraseWhenNoneGiven) {
    saveOk({{"name", "  Work mode "}, {"steps", {" open Safari", "open Mail "}}});
    saveOk({{"name", "Focus"}, {"phrases", json::array()}, {"steps", {"open Notes"}}, {"enabled", false}});
    saveOk({{"name", "Night"}, {"phrases", {" good night ", "bed time"}}, {"steps", {"mute"}}, {"enabled", "no"}});

    // Name order, not the order of saving: Focus, Night, Work mode.
    const auto skills = custom(db);
    ASSERT_EQ(skills.size(), 3u);
    EXPECT_EQ(skills[0].toJson(), (json{{"id", skills[0].id},
                                        {"name", "Focus"},
                                        {"phrases", {"Focus"}},
                                        {"steps", {"open Notes"}},
                                        {"enabled", false}}));
    EXPECT_EQ(skills[1].phrases, (std::vector<std::string>{"good night", "bed time"}));
    // This skill was saved with the text "no", which is not the boolean false and so leaves it on.
    EXPECT_TRUE(skills[1].enabled) << "only false switches a skill off";
    EXPECT_EQ(skills[2].toJson(), (json{{"id", skills[2].id},
                                        {"name", "Work mode"},
                                        {"phrases", {"Work mode"}},
                                        {"steps", {"open Safari", "open Mail"}},
                                        {"enabled", true}}));
}

// Most lengths and counts sit one past their limit: 41 characters for a name, 61 for a phrase, 201
// for a step, 6 phrases and 11 steps. A name of spaces only counts as empty, since it is trimmed
// first.
TEST_F(CustomSkillsTest, RefusesBadFieldsWithTheirSentences) {
    const std::string name = "Give the skill a name of 1 to 40 characters.";
    const std::string phrases = "Phrases: use 1 to 5 items of 1 to 60 characters.";
    const std::string steps = "Steps: use 1 to 10 items of 1 to 200 characters.";
    const json ok = {"open Safari"};
    const std::pair<json, std::string> cases[] = {
        {{{"steps", ok}}, name},
        {{{"name", "   "}, {"steps", ok}}, name},
        {{{"name", 42}, {"steps", ok}}, name},
        {{{"name", std::string(41, 'x')}, {"steps", ok}}, name},
        {{{"name", "Go"}, {"phrases", "go"}, {"steps", ok}}, phrases},
        {{{"name", "Go"}, {"phrases", {"a", "b", "c", "d", "e", "f"}}, {"steps", ok}}, phrases},
        {{{"name", "Go"}, {"phrases", {std::string(61, 'p')}}, {"steps", ok}}, phrases},
        {{{"name", "Go"}}, steps},
        {{{"name", "Go"}, {"steps", json::array()}}, steps},
        {{{"name", "Go"}, {"steps", json(std::vector<std::string>(11, "mute"))}}, steps},
        {{{"name", "Go"}, {"steps", {std::string(201, 's')}}}, steps},
    };
    for (const auto& [request, sentence] : cases) EXPECT_EQ(refusal(request), sentence) << request;
    // None of the refused requests may have left a row behind.
    EXPECT_TRUE(custom(db).empty());
}

// The check gets trimmed steps and stops at the first problem, so "mute" never reaches it. The
// sentence counts steps from 1 and ends with the check's own reason.
TEST_F(CustomSkillsTest, ChecksEveryStepInOrderAndNamesTheFirstThatFails) {
    std::vector<std::string> seen;
    const StepCheck check = [&](std::string_view step, store::Database&) -> std::optional<std::string> {
        seen.emplace_back(step);
        if (step == "fly away") return "I can’t fly.";
        return std::nullopt;
    };
    EXPECT_EQ(refusal({{"name", "Go"}, {"steps", {"open Safari", " fly away ", "mute"}}}, check),
              "Step 2 isn’t a command Zivo understands: “fly away”. I can’t fly.");
    EXPECT_EQ(seen, (std::vector<std::string>{"open Safari", "fly away"}));
    EXPECT_TRUE(custom(db).empty());
}

// The comparison also folds letters outside ASCII, so "école" clashes with "École".
TEST_F(CustomSkillsTest, NamesAreUniqueIgnoringCase) {
    saveOk({{"name", "Work mode"}, {"steps", {"open Safari"}}});
    saveOk({{"name", "École"}, {"steps", {"open Safari"}}});
    const std::int64_t work = custom(db)[0].id;  // "é" sorts after ASCII letters

    EXPECT_EQ(refusal({{"name", "work MODE"}, {"steps", {"open Mail"}}}), "You already have a skill with that name.");
    EXPECT_EQ(refusal({{"name", "école"}, {"steps", {"open Mail"}}}), "You already have a skill with that name.");
    // Renaming an existing skill to a name that another one holds is refused just like a new
    // skill.
    EXPECT_EQ(refusal({{"id", work}, {"name", "ÉCOLE"}, {"steps", {"open Mail"}}}),
              "You already have a skill with that name.");

    // Saving a skill again under its own id may change the case of its name.
    saveOk({{"id", work}, {"name", "WORK mode"}, {"steps", {"open Mail"}}});
    EXPECT_EQ(names(), (std::vector<std::string>{"WORK mode", "École"}));
    EXPECT_EQ(custom(db)[0].steps, (std::vector<std::string>{"open Mail"}));
}

// Text, a boolean and a fraction are all refused, while null counts as no id and creates a skill.
TEST_F(CustomSkillsTest, AnIdMustBeAnInteger) {
    for (const json& id : {json("1"), json(true), json(1.5)}) {
        EXPECT_THROW(save(db, {{"id", id}, {"name", "Go"}, {"steps", {"mute"}}}, anyStep), shell::InvalidRequest) << id;
    }
    saveOk({{"id", nullptr}, {"name", "Go"}, {"steps", {"mute"}}});
    // Also shows that the three refused saves stored nothing, as they used the same name.
    EXPECT_EQ(names(), (std::vector<std::string>{"Go"}));
}

// In plain byte order "Zed" would come before "apple"; ignoring case it goes last.
TEST_F(CustomSkillsTest, ListsInNameOrderIgnoringCaseAndSwitchesAndDeletes) {
    for (const char* name : {"beta", "Zed", "apple", "Alpha"}) saveOk({{"name", name}, {"steps", {"mute"}}});
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "apple", "beta", "Zed"}));

    // The ids are taken before any change: position 1 is "apple" and position 2 is "beta".
    const auto skills = custom(db);
    setEnabled(db, skills[1].id, false);
    deleteSkill(db, skills[2].id);
    deleteSkill(db, 9999);  // nothing to delete is no error
    const auto after = custom(db);
    ASSERT_EQ(after.size(), 3u);
    // Removing "beta" leaves "apple" at position 1, so this is the skill that was switched off.
    EXPECT_FALSE(after[1].enabled);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "apple", "Zed"}));
}

// Written straight into the table, because save would refuse such values. The phrases are not JSON
// at all and the steps are JSON but no list; both must read as empty rather than throw. The insert
// leaves out enabled, so the column's default decides, and it has to mean on.
TEST_F(CustomSkillsTest, ADamagedRowReadsWithEmptyLists) {
    db.run("INSERT INTO skills (name, phrases, steps) VALUES (?1, ?2, ?3)", "Broken", "not json", "{}");
    const auto skills = custom(db);
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_TRUE(skills[0].phrases.empty());
    EXPECT_TRUE(skills[0].steps.empty());
    EXPECT_TRUE(skills[0].enabled);
}

// Adding or moving a built-in skill means changing the count here and the positions 1 and 7 below.
TEST_F(CustomSkillsTest, SummaryMarksSwitchedOffAndLockedSkills) {
    saveOk({{"name", "Go"}, {"steps", {"mute"}}});
    const json answer = summary(db, {"web", "ai"});
    ASSERT_EQ(answer["builtin"].size(), 11u);
    for (const auto& skill : answer["builtin"]) {
        const std::string id = skill["id"];
        // Off follows the set that was passed in, and locked is true for settings alone.
        EXPECT_EQ(skill["enabled"], id != "web" && id != "ai") << id;
        EXPECT_EQ(skill["locked"], id == "settings") << id;
    }
    EXPECT_EQ(answer["builtin"][1], (json{{"id", "tasks"},
                                          {"name", "Tasks & reminders"},
                                          {"description", "Reminders your buddy pops up with on time, by voice or AI."},
                                          {"examples", {"Remind me at 5 pm to call Sam", "What’s on my list today?"}},
                                          {"locked", false},
                                          {"enabled", true}}));
    EXPECT_EQ(answer["builtin"][7]["examples"], json{"Run workflow Morning"});
    EXPECT_EQ(answer["custom"], json::array({custom(db)[0].toJson()}));
}

// The device table must hold a desk lamp and living room lights. "Switch the LIVING ROOM LIGHTS
// off please." is reduced to "living room lights" before the lookup, "all the lights" needs no
// device of that name, and a step that is no on/off switch passes unchecked.
TEST_F(CustomSkillsTest, DeviceStepsMustNameAKnownDevice) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"turn on the desk lamp", std::nullopt},
        {"Switch the LIVING ROOM LIGHTS off please.", std::nullopt},
        {"turn off all the lights", std::nullopt},
        {"turn off the web skill", std::nullopt},
        {"open Safari", std::nullopt},
        {"turn on the garage", "I don’t know that device."},
        {"switch the kettle on", "I don’t know that device."},
    };
    for (const auto& [step, problem] : cases) EXPECT_EQ(deviceStepProblem(step, db), problem) << step;
}

}  // namespace
}  // namespace zivo::skills
