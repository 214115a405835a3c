/*
 * Pins how a heard sentence is reduced to its command. A table feeds clean directly, one test
 * covers stripWake alone, and the last tests send whole turns to show that the reduced text leads
 * to the right action. The recurring question is when polite words are decoration and when they
 * belong to what the user wants typed, searched or remembered.
 */
#include <gtest/gtest.h>

#include "backend/assistant/cleaning.h"
#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

struct CleanCase {
    const char* heard;
    const char* command;
};

// One heard sentence and the exact text that must remain, with its capitals and inner punctuation
// kept.
class Cleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(Cleaning, LeavesTheCommand) {
    EXPECT_EQ(clean(GetParam().heard), GetParam().command);
}

// Whether the tail comes off depends on the command before it. "type the tab key thanks" names a
// key and loses "thanks"; "type thank you" would have nothing left to type, so it stays. Searches
// and reminders keep their last words too. A bare "Hey zivo" leaves an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, Cleaning,
    ::testing::Values(
        CleanCase{"Hey zivo, could you please open Safari please", "open Safari"},
        CleanCase{"zivo: open safari", "open safari"},
        CleanCase{"Hi Zeevo... what's my battery?", "what's my battery?"},
        CleanCase{"hey google, set volume to 30", "set volume to 30"},
        // only "hi google" and "hey google" wake; the name must end at a word boundary
        CleanCase{"hello google", "hello google"}, CleanCase{"zivonia is a place", "zivonia is a place"},
        CleanCase{"ok so now open notes app", "open notes app"}, CleanCase{"Great, let's open Photos", "open Photos"},
        // fillers and openings come off twice over
        CleanCase{"please okay open Photos", "open Photos"},
        CleanCase{"okay can you please i'd like you to open Photos", "open Photos"},
        CleanCase{"I would need to open Photos", "open Photos"},
        // the polite tail
        CleanCase{"open Safari please", "open Safari"}, CleanCase{"what's my battery, thank you!", "what's my battery"},
        CleanCase{"open safari now", "open safari"}, CleanCase{"press enter please", "press enter"},
        CleanCase{"type the tab key thanks", "type the tab key"}, CleanCase{"type thank you", "type thank you"},
        CleanCase{"write hello for me", "write hello for me"},
        CleanCase{"search for cats please", "search for cats please"},
        CleanCase{"remind me to call mum thanks", "remind me to call mum thanks"},
        CleanCase{"list my notes please", "list my notes"},
        // "now" after "right" is part of the question
        CleanCase{"which apps are running right now", "which apps are running right now"}, CleanCase{"Hey zivo", ""}));

// Unlike clean, this leaves both uses of "please" in place; it removes the wake phrase with its
// dash and the outer spaces. "hey" without a name after it is no wake phrase.
TEST(StripWake, TakesOnlyTheWakePhrase) {
    EXPECT_EQ(stripWake("  Hey Zivo - please open Safari please "), "please open Safari please");
    EXPECT_EQ(stripWake("hey, open Safari"), "hey, open Safari");
}

TEST(CleaningTurn, PoliteRequestOpensTheApp) {
    testing::TurnFixture f;
    const Json r = f.turn("Hey zivo, could you please open Safari please");
    EXPECT_EQ(r["reply"], "Opening Safari…");
    EXPECT_EQ(r["mac_action"], (Json{{"kind", "open_app"}, {"app", "safari"}}));
    EXPECT_EQ(r["agents"], Json::array({"Computer"}));
    // An understood request leaves the field out; it is not sent as true.
    EXPECT_FALSE(r.contains("understood"));
}

// Guards the whole path: if the thanks were cut as politeness, the command would arrive with no
// text. The app in use is passed on as the target.
TEST(CleaningTurn, TypedThanksAreTheTextToType) {
    testing::TurnFixture f;
    const Json r = f.turn(Json{{"text", "type thank you"}, {"context_app", "Notion"}});
    EXPECT_EQ(r["mac_action"], (Json{{"kind", "type_text"}, {"text", "thank you"}, {"app_name", "Notion"}}));
}

// Taking "now" off as a tail would leave "which apps are running right", so the words must reach
// the rules whole.
TEST(CleaningTurn, RightNowStaysAQuestionAboutRunningApps) {
    testing::TurnFixture f;
    const Json r = f.turn("which apps are running right now");
    EXPECT_EQ(r["mac_action"], (Json{{"kind", "running_apps"}}));
    EXPECT_EQ(r["reply"], "Checking your apps…");
}

}  // namespace
}  // namespace zivo::assistant
