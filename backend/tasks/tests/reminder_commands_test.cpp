/*
 * Runs requests through handle() at a fixed time and compares the whole JSON answer, so a missing
 * or extra key fails as well as a wrong value. The helpers build the expected records: an app
 * action, or a plain reply without one. A case may also expect nothing, when the text is left to
 * other rules. The last two tests check the title limit and isAdd on their own.
 */
#include "backend/tasks/reminder_commands.h"

#include "backend/tasks/phrases.h"

#include <gtest/gtest.h>

namespace zivo::tasks {
namespace {

using nlohmann::json;
using MaybeTitles = std::optional<std::vector<std::string>>;

// Passed explicitly because the shorter form of handle() reads the machine's clock, which would
// shift the expected dates.
const LocalTime kNow = makeLocalTime(2026, 10, 14, 10, 0);  // a Wednesday

// text is the request without outer blanks; due is json so that a case can pass a string or
// nullptr, which becomes JSON null.
json added(const char* text, const char* title, json due) {
    return {
        {"reply", "Adding that reminder…"},
        {"action", "tasks"},
        {"app_action",
         {{"kind", "reminder"}, {"op", "add"}, {"text", text}, {"title", title}, {"due", due}, {"repeat", nullptr}}}};
}

// The title is spelled as in the list, or as spoken when no list was given.
json ticked(const char* title) {
    return {{"reply", "Ticking it off…"},
            {"action", "tasks"},
            {"app_action", {{"kind", "reminder"}, {"op", "done"}, {"title", title}}}};
}

json listed(const char* scope) {
    return {{"reply", "Checking your reminders…"},
            {"action", "tasks"},
            {"app_action", {{"kind", "reminder"}, {"op", "list"}, {"scope", scope}}}};
}

// Shares its name with the helper in reminder_commands.cpp; both sit in unnamed namespaces, so
// they do not clash.
json tasksReply(const char* reply) {
    return {{"reply", reply}, {"action", "tasks"}};
}

struct CommandCase {
    const char* text;
    // nullopt means the app sent no titles, an empty vector that it has no open ones; handle()
    // treats the two differently.
    MaybeTitles reminders;
    std::optional<json> answer;
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
    return out << '"' << c.text << '"';
}

class ReminderCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReminderCommandTest, Answers) {
    const CommandCase& c = GetParam();
    EXPECT_EQ(handle(c.text, c.reminders, kNow), c.answer);
}

// "to my shopping list" is no add request, as the pattern allows no other word between "my" and
// the list names. "remind me to tomorrow" loses "tomorrow" to the due time and has no title left,
// so it asks like the bare "remind me". The text member keeps the full stop of "to-do list."
// although the title leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Adding, ReminderCommandTest,
    ::testing::Values(CommandCase{"remind me to call Sam at 5 ", std::nullopt,
                                  added("remind me to call Sam at 5", "call Sam", "2026-10-14T17:00")},
                      CommandCase{"Remind me at 9 am to call", std::nullopt,
                                  added("Remind me at 9 am to call", "call", "2026-10-15T09:00")},
                      CommandCase{"remind me about the dentist", std::nullopt,
                                  added("remind me about the dentist", "the dentist", nullptr)},
                      CommandCase{"Add a task: buy bread tomorrow", std::nullopt,
                                  added("Add a task: buy bread tomorrow", "buy bread", "2026-10-15T09:00")},
                      CommandCase{"create a reminder to water the plants", std::nullopt,
                                  added("create a reminder to water the plants", "water the plants", nullptr)},
                      CommandCase{"new todo - pay rent next friday", std::nullopt,
                                  added("new todo - pay rent next friday", "pay rent", "2026-10-23T09:00")},
                      CommandCase{"add milk and eggs to my shopping list", std::nullopt, std::nullopt},
                      CommandCase{"Add milk and eggs to my to-do list.", std::nullopt,
                                  added("Add milk and eggs to my to-do list.", "milk and eggs", nullptr)},
                      CommandCase{"put the bins out on my list", std::nullopt,
                                  added("put the bins out on my list", "the bins out", nullptr)},
                      CommandCase{"remind me", std::nullopt, tasksReply("What should the reminder say?")},
                      CommandCase{"remind me to tomorrow", std::nullopt, tasksReply("What should the reminder say?")},
                      CommandCase{"add a reminder", std::nullopt, tasksReply("What should the reminder say?")}));

// The scope is "today" when that word occurs and "open" otherwise. Closing marks are cut before
// matching, so "today?" still fits the pattern.
INSTANTIATE_TEST_SUITE_P(Listing, ReminderCommandTest,
                         ::testing::Values(CommandCase{"What's on my list today?", std::nullopt, listed("today")},
                                           CommandCase{"what’s on my to-do list", std::nullopt, listed("open")},
                                           CommandCase{"show me all my reminders.", std::nullopt, listed("open")},
                                           CommandCase{"what are my tasks for today", std::nullopt, listed("today")},
                                           CommandCase{"what do i have to do today", std::nullopt, listed("today")},
                                           CommandCase{"my tasks for today!", std::nullopt, listed("today")},
                                           CommandCase{"my todos", std::nullopt, listed("open")},
                                           CommandCase{"what is the list of apps", std::nullopt, std::nullopt}));

// "tick off milk" matches four titles but the question names the first three, so "Oat milk" is
// absent. "done with by milk" finds "Buy milk" by likeness, while "buy milk" is too far from "Call
// Sam" and gets the notice.
INSTANTIATE_TEST_SUITE_P(
    TickingOff, ReminderCommandTest,
    ::testing::Values(
        // Without the app's titles the app matches the name itself.
        CommandCase{"mark milk as done", std::nullopt, ticked("milk")},
        // With an empty list the other rules go on.
        CommandCase{"mark milk as done", MaybeTitles{std::vector<std::string>{}}, std::nullopt},
        CommandCase{"mark milk as done", MaybeTitles{std::vector<std::string>{"Buy milk", "Milk the cow"}},
                    tasksReply("Which one: Buy milk or Milk the cow?")},
        CommandCase{"tick off milk",
                    MaybeTitles{std::vector<std::string>{"Buy milk", "Milk the cow", "milk shake", "Oat milk"}},
                    tasksReply("Which one: Buy milk or Milk the cow or milk shake?")},
        CommandCase{"Check off call Sam.", MaybeTitles{std::vector<std::string>{"Buy milk", "Call Sam"}},
                    ticked("Call Sam")},
        CommandCase{"I've finished the task call sam", MaybeTitles{std::vector<std::string>{"Call Sam"}},
                    ticked("Call Sam")},
        CommandCase{"done with by milk", MaybeTitles{std::vector<std::string>{"Buy milk"}}, ticked("Buy milk")},
        CommandCase{"complete the task buy milk!", MaybeTitles{std::vector<std::string>{"Call Sam"}},
                    tasksReply("I couldn’t find that reminder on your list.")},
        CommandCase{"open Safari", MaybeTitles{std::vector<std::string>{"Call Sam"}}, std::nullopt}));

TEST(ReminderCommands, CutsLongTitlesToTwoHundredCharacters) {
    std::string title;
    // "é" is two bytes in UTF-8, so a limit counted in bytes would keep 100 letters and fail here.
    for (int i = 0; i < 250; ++i) title += "é";
    const auto answer = handle("remind me to " + title, std::nullopt, kNow);
    // Stops the test before the lines below would read an empty optional.
    ASSERT_TRUE(answer);
    const std::string kept = answer->at("app_action").at("title");
    EXPECT_EQ(kept, title.substr(0, 400));  // 200 two-byte characters
}

// The second add pattern needs a known verb, a known noun and a break after it: "make a taskforce"
// lacks the break and "add a note" the noun. "Set a reminder for 5 pm" counts although it names
// nothing but a time.
TEST(ReminderPhrases, TellsAddRequests) {
    const std::pair<const char*, bool> cases[] = {
        {"remind me to call", true},
        {"Set a reminder for 5 pm", true},
        {"write a to-do: call the bank", true},
        {"add milk to my list", true},
        {"reminders", false},
        {"add a note", false},
        {"make a taskforce", false},
        {"open the reminder app", false},
    };
    for (const auto& [text, add] : cases) EXPECT_EQ(isAdd(text), add) << text;
}

}  // namespace
}  // namespace zivo::tasks
