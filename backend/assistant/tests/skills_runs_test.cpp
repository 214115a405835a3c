/*
 * Covers saved skills, whose steps run one after another within a single turn, and the switches
 * that turn skills off. A finished run gives one reply and a list of actions for the app, while a
 * step that cannot run ends it with that step's number and reason. The last table calls
 * stepProblem directly, which judges a single step by the same kinds of rules without carrying it
 * out.
 */
#include <gtest/gtest.h>

#include "backend/assistant/rules.h"
#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;

TEST(SkillRun, RunsEveryStepInTheAppTheStepsOpen) {
    TurnFixture f;
    f.addSkill("Work mode", Json::array({"open Safari", "search for cats", "turn on the desk lamp", "new tab"}));
    // A skill starts with "run" or by its bare name, and both must give the same result.
    for (const char* said : {"run work mode", "Work mode"}) {
        const Json r = f.turn(said);
        EXPECT_EQ(r["reply"], "Work mode is done.");
        EXPECT_EQ(r["action"], "skill");
        EXPECT_EQ(r["agents"], Json::array({"Skills"}));
        // Four steps give three actions, because the lamp is switched by the backend and leaves
        // nothing for the app to do. The ids count the actions and not the skill's steps, so "new
        // tab", the fourth step, is "step-3".
        ASSERT_EQ(r["actions"].size(), 3u) << r.dump();
        EXPECT_EQ(
            r["actions"][0],
            (Json{{"id", "step-1"}, {"helper", "Skills"}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}}));
        // the search runs in the browser the first step opened
        EXPECT_EQ(r["actions"][1]["mac_action"], (Json{{"kind", "web_search"}, {"query", "cats"}}));
        // No app is named in "new tab"; Safari is carried over from the first step.
        EXPECT_EQ(r["actions"][2]["mac_action"],
                  (Json{{"kind", "browser_shortcut"}, {"key", "command t"}, {"app_name", "Safari"}}));
        EXPECT_EQ(r["actions"][2]["id"], "step-3");
        EXPECT_TRUE(f.deviceOn("Desk lamp"));
    }
}

// The steps of the skill, the skills switched off before the run, and the full reply expected.
struct StopCase {
    Json steps;
    skills::OffSet off;
    const char* reply;
};

class SkillStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(SkillStop, StopsAtTheStepThatCannotRun) {
    TurnFixture f;
    for (const auto& id : GetParam().off) f.switchOff(id);
    f.addSkill("Evening", GetParam().steps);
    const Json r = f.turn("start my evening skill");
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_EQ(r["action"], "skill");
    EXPECT_EQ(r["agents"], Json::array({"Skills"}));
    // In the Safari case the first step could run, yet its action is not returned: a stopped run
    // hands the app nothing.
    EXPECT_FALSE(r.contains("actions"));
}

// The number counts from 1, and the text after the colon is what the step would have answered by
// itself. A question such as "What should it say?" stops the run too, since a step has nobody to
// answer it.
INSTANTIATE_TEST_SUITE_P(
    Table, SkillStop,
    ::testing::Values(
        StopCase{Json::array({"turn on the desk lamp", "turn on the garage"}),
                 {},
                 "Evening stopped at step 2: I can control these demo devices: Desk lamp, Living room lights, "
                 "Bedroom speaker. Which one?"},
        StopCase{Json::array({"open Safari", "search for cats"}),
                 {"web"},
                 "Evening stopped at step 2: The Web & browser skill is off. Say “turn on the Web & browser "
                 "skill” to use it."},
        StopCase{Json::array({"make a note"}), {}, "Evening stopped at step 1: What should it say?"},
        StopCase{Json::array({"open Lotus Notes"}),
                 {},
                 "Evening stopped at step 1: I couldn’t find an app called Lotus Notes."}));

TEST(SkillRun, SwitchedOffCustomSkill) {
    TurnFixture f;
    // The last argument saves the skill as switched off. Its name is still recognised, so the
    // reply can say how to turn it on.
    f.addSkill("Work mode", Json::array({"open Safari"}), false);
    const Json r = f.turn("run work mode");
    EXPECT_EQ(r["reply"], "Your Work mode skill is off. Say “turn on the Work mode skill” to use it.");
    EXPECT_EQ(r["action"], "skill_off");
    EXPECT_EQ(r["understood"], false);
}

TEST(SkillRun, SettingStepsChangePreferencesAfterTheRun) {
    TurnFixture f;
    // The first two steps change preferences and give no action, so "mute" is at index 0 below
    // although it is the third step.
    f.addSkill("Quiet", Json::array({"turn off the web skill", "turn off ai", "mute"}));
    const Json r = f.turn("quiet");
    EXPECT_EQ(r["reply"], "Quiet is done.");
    EXPECT_EQ(f.preferences["disabled_skills"], Json::array({"web"}));
    EXPECT_EQ(f.preferences["ai_enabled"], false);
    EXPECT_EQ(r["actions"][0]["mac_action"], (Json{{"kind", "volume"}, {"action", "mute"}}));
    EXPECT_FALSE(r.contains("set_preference"));
}

TEST(SkillCommands, SwitchesABuiltInSkill) {
    TurnFixture f;
    const Json r = f.turn("turn off the web skill");
    EXPECT_EQ(r["reply"], "The Web & browser skill is off.");
    EXPECT_EQ(r["agents"], Json::array({"Settings"}));
    EXPECT_EQ(f.preferences["disabled_skills"], Json::array({"web"}));
    // A second turn on the same fixture shows that the stored switch is really obeyed.
    EXPECT_EQ(f.turn("search google for cats")["action"], "skill_off");
}

// One step to check. Without a database, stepProblem gets a null pointer and cannot look devices
// up; an empty reason means that the step is accepted.
struct ProblemCase {
    const char* step;
    skills::OffSet off;
    bool withDatabase;
    std::optional<std::string> reason;
};

class StepProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(StepProblem, ChecksWithoutRunning) {
    TurnFixture f;
    const auto& c = GetParam();
    EXPECT_EQ(stepProblem(c.step, std::string("Safari"), c.off, c.withDatabase ? &f.db() : nullptr), c.reason);
    // Holds even for the accepted "turn on the desk lamp" with a database, so checking a step does
    // not switch anything.
    EXPECT_FALSE(f.deviceOn("Desk lamp"));
}

// The general answer for text that works as no step, shared by the last two cases of the table.
const char* const kOneCommand = "Use one command per line, like “open Firefox” or “set volume to 30”.";

// The garage appears twice: with a database the unknown device is reported, without one the step
// passes, because its name cannot be checked. A switched-off skill is reported even when the step
// itself is fine. "list my notes" is a valid command in a turn but is refused as a step. Private
// speech may be turned off by a step but not on, as when spoken.
INSTANTIATE_TEST_SUITE_P(
    Table, StepProblem,
    ::testing::Values(
        ProblemCase{"open Safari", {}, false, std::nullopt},
        ProblemCase{"Zivo, please press enter 3 times", {}, false, std::nullopt},
        ProblemCase{"list helpers", {}, false, "Here are my helpers."},
        ProblemCase{
            "turn on private speech", {}, false, "For your privacy, turn that on yourself in Zivo’s voice settings."},
        ProblemCase{"turn off private speech", {}, false, std::nullopt},
        ProblemCase{"turn off ai", {}, false, std::nullopt},
        ProblemCase{"turn off the web skill", {}, false, std::nullopt},
        ProblemCase{"remind me to stretch at 5", {}, false, std::nullopt},
        ProblemCase{"remind me to stretch at 5",
                    {"tasks"},
                    false,
                    "The Tasks & reminders skill is off. Say “turn on the Tasks & reminders skill” to use it."},
        ProblemCase{"make a note", {}, false, "What should the note say?"},
        ProblemCase{
            "note buy milk", {"notes"}, false, "The Notes skill is off. Say “turn on the Notes skill” to use it."},
        ProblemCase{"new tab",
                    {"web"},
                    false,
                    "The Web & browser skill is off. Say “turn on the Web & browser skill” to use it."},
        ProblemCase{"open Lotus Notes", {}, false, "I couldn’t find an app called Lotus Notes."},
        ProblemCase{"turn on the desk lamp", {}, true, std::nullopt},
        ProblemCase{"turn on the garage", {}, true, "I don’t know that device."},
        ProblemCase{"turn on the garage", {}, false, std::nullopt},
        ProblemCase{"turn on the desk lamp",
                    {"devices"},
                    true,
                    "The Demo devices skill is off. Say “turn on the Demo devices skill” to use it."},
        ProblemCase{"list my notes", {}, false, kOneCommand},
        ProblemCase{"what's the weather", {}, false, kOneCommand}));

}  // namespace
}  // namespace zivo::assistant
