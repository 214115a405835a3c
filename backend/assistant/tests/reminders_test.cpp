/*
 * Sends reminder sentences through a turn and checks the app_action that tells the app what to do
 * with its reminders. The open titles come in with the request, and the reply changes with them:
 * no list, an empty list and several matches are three different situations. The remaining tests
 * cover the turns that must not produce an app action.
 */
#include <gtest/gtest.h>

#include "backend/assistant/tests/turn_fixture.h"
#include "backend/assistant/unmatched_reply.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;

struct ReminderCase {
    const char* said;
    Json reminders;  // the open titles the app sent (null: none sent)
    const char* reply;
    Json appAction;  // null: none
};

class ReminderCommand : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderCommand, AnswersTheReminderRecord) {
    TurnFixture f;
    const auto& c = GetParam();
    // The key is sent even when the list is null, so null here means that the open titles are not
    // known.
    const Json r = f.turn(Json{{"text", c.said}, {"reminders", c.reminders}});
    EXPECT_EQ(r["reply"], c.reply);
    EXPECT_EQ(r["action"], "tasks");
    EXPECT_EQ(r["private_reply"], true);
    // Reminders are credited to the Notes helper, although the action is "tasks" and the skill has
    // its own switch.
    EXPECT_EQ(r["agents"], Json::array({"Notes"}));
    if (c.appAction.is_null()) {
        EXPECT_FALSE(r.contains("app_action"));
    } else {
        // Compares just the keys the case lists, so other fields in app_action do not fail the
        // test. The key is printed to show which one differed.
        for (auto it = c.appAction.begin(); it != c.appAction.end(); ++it)
            EXPECT_EQ(r["app_action"][it.key()], it.value()) << it.key();
    }
}

// The add case keeps the sentence in text, without the leading "Zivo,", and puts the bare "call
// Sam" in title. "mark milk as done" appears twice: without a list the title goes to the app as
// spoken, while with two open titles containing "milk" the reply asks which one is meant and sends
// no action.
INSTANTIATE_TEST_SUITE_P(Table, ReminderCommand,
                         ::testing::Values(ReminderCase{"Zivo, remind me to call Sam", nullptr, "Adding that reminder…",
                                                        Json{{"kind", "reminder"},
                                                             {"op", "add"},
                                                             {"text", "remind me to call Sam"},
                                                             {"title", "call Sam"},
                                                             {"due", nullptr},
                                                             {"repeat", nullptr}}},
                                           ReminderCase{"what's on my list today?", nullptr, "Checking your reminders…",
                                                        Json{{"kind", "reminder"}, {"op", "list"}, {"scope", "today"}}},
                                           ReminderCase{"mark milk as done", nullptr, "Ticking it off…",
                                                        Json{{"kind", "reminder"}, {"op", "done"}, {"title", "milk"}}},
                                           ReminderCase{"mark milk as done", Json::array({"Buy milk", "Milk the cow"}),
                                                        "Which one: Buy milk or Milk the cow?", nullptr},
                                           ReminderCase{"remind me", nullptr, "What should the reminder say?",
                                                        nullptr}));

TEST(Reminders, DoneWithNoOpenRemindersIsNoReminderCommand) {
    TurnFixture f;
    // An empty array says that there are no open reminders, unlike the null in the table, so there
    // is nothing to tick off and the sentence falls through to the general reply.
    const Json r = f.turn(Json{{"text", "mark milk as done"}, {"reminders", Json::array()}});
    EXPECT_EQ(r["reply"], kNotUnderstoodWithoutModel);
    EXPECT_EQ(r["understood"], false);
}

TEST(Reminders, SwitchedOffTasksSkill) {
    TurnFixture f;
    f.switchOff("tasks");
    const Json r = f.turn("remind me to call Sam at 5");
    EXPECT_EQ(r["reply"], "The Tasks & reminders skill is off. Say “turn on the Tasks & reminders skill” to use it.");
    EXPECT_EQ(r["understood"], false);
    // Without an app action the app is not asked to add the reminder while the skill is off.
    EXPECT_FALSE(r.contains("app_action"));
}

}  // namespace
}  // namespace zivo::assistant
