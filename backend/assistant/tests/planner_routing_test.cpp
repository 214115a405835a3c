/*
 * Checks which turns go to the planner and which the local rules answer. The fixture's services
 * get a RecordingPlanner, which gives one fixed reply and stores each start request, so the length
 * of its list shows whether a turn was handed over. The tests keep one fixture through several
 * turns, so that count builds up within a test.
 */
#include <gtest/gtest.h>

#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

// Answers every request itself and remembers what it was given.
class RecordingPlanner : public PlannerPort {
public:
    bool ready() override { return hasKey; }
    Json start(store::Database&, const PlannerStart& request, const TextCallback&) override {
        started.push_back(request);
        return Json{{"reply", "From the planner."}, {"agents", Json::array({"Planner"})}};
    }
    Json resume(store::Database&, const std::string&, const Json&, const ContextApp&, const TextCallback&) override {
        return expiredContinuation();
    }

    // Read by ready() on each call, so a test can take the key away between turns.
    bool hasKey = true;
    std::vector<PlannerStart> started;
};

class PlannerRouting : public ::testing::Test {
protected:
    // Both members already exist when the constructor body runs, although planner is declared
    // after f. The fixture and the test share one object, and the test's pointer keeps the
    // concrete type so that it can read started and set hasKey.
    PlannerRouting() { f.services.planner = planner; }
    testing::TurnFixture f;
    std::shared_ptr<RecordingPlanner> planner = std::make_shared<RecordingPlanner>();
};

TEST_F(PlannerRouting, NotesOfSeveralStepsGoFirstAndWhatTheRulesMissGoesLast) {
    // The opening words alone would be a local note command, but "and then open Safari" adds a
    // second step, so the planner gets the whole sentence.
    const Json note = f.turn(Json{{"text", "Hey Zivo, make a note buy milk and then open Safari"},
                                  {"spoken", true},
                                  {"context_app", "Notes"},
                                  {"settings", {{"voice", "male"}}}});
    EXPECT_EQ(note, (Json{{"reply", "From the planner."}, {"agents", Json::array({"Planner"})}}))
        << "the planner's answer is not finished again by the turn";
    ASSERT_EQ(planner->started.size(), 1u);
    EXPECT_EQ(planner->started[0].text, "Hey Zivo, make a note buy milk and then open Safari") << "as heard";
    EXPECT_TRUE(planner->started[0].spoken);
    EXPECT_EQ(planner->started[0].contextApp, "Notes");
    EXPECT_EQ(planner->started[0].settings, (Json{{"voice", "male"}}));

    EXPECT_EQ(f.turn("make a note buy milk")["reply"], "I’ve saved your note.");
    EXPECT_EQ(f.turn("open Safari")["mac_action"]["kind"], "open_app");
    EXPECT_EQ(planner->started.size(), 1u) << "what the rules understand stays local";

    EXPECT_EQ(f.turn("what is the meaning of life")["reply"], "From the planner.");
    EXPECT_EQ(planner->started.size(), 2u);
}

TEST_F(PlannerRouting, ThePlannerIsLeftOutWhenItMayNotAnswer) {
    EXPECT_EQ(f.command(Json{{"text", "what is the meaning of life"}})["understood"], false) << "command path";
    // The same question that otherwise reaches the planner is saved here as the words of the
    // waiting note.
    EXPECT_EQ(f.turn(Json{{"text", "what is the meaning of life"}, {"pending", "note_content"}})["reply"],
              "I’ve saved your note.")
        << "a pending question";
    f.switchOff("ai");
    EXPECT_EQ(f.turn("what is the meaning of life")["understood"], false) << "AI switched off";
    // Clearing the preferences undoes switchOff("ai"), so the next miss is due to the missing key
    // alone.
    f.preferences = Json::object();
    planner->hasKey = false;
    EXPECT_EQ(f.turn("what is the meaning of life")["understood"], false) << "no key";
    // Covers all four turns above, because the list is never cleared.
    EXPECT_TRUE(planner->started.empty());
}

}  // namespace
}  // namespace zivo::assistant
