/*
 * Checks sentences that hold several commands, first the cutting and then the running. splitSteps
 * is tested alone on a table of texts; the other tests send whole turns and look at the combined
 * reply, its numbered actions and what changed in the backend. Between them they show that the
 * parts succeed or fail together, and that a later part works in the app an earlier one opened.
 */
#include <gtest/gtest.h>

#include "backend/assistant/splitting.h"
#include "backend/assistant/tests/turn_fixture.h"
#include "backend/notes/notes.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;
using Parts = std::vector<std::string>;

struct SplitCase {
    const char* text;
    Parts parts;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, CutsAtConnectorsBeforeStepVerbs) {
    EXPECT_EQ(splitSteps(GetParam().text), GetParam().parts);
}

// A connector may be several words ("and then", "after that", "and also") and is dropped along
// with stray commas and the final full stop. A cut needs a step verb after it: "orchestra" is
// none, so the folder's name stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    ::testing::Values(
        SplitCase{"open Safari and then search for cats", {"open Safari", "search for cats"}},
        SplitCase{", open Notion, then type hello, and then press enter.",
                  {"open Notion", "type hello", "press enter"}},
        SplitCase{"open Mail after that check battery and also mute", {"open Mail", "check battery", "mute"}},
        SplitCase{"open the band and orchestra folder", {"open the band and orchestra folder"}},
        // typing keeps its words, but a key press after it is a step of its own
        SplitCase{"type bread and butter", {"type bread and butter"}},
        SplitCase{"type hello and press enter", {"type hello", "press enter"}},
        SplitCase{"type hello then return", {"type hello", "return"}},
        SplitCase{"type open and close", {"type open and close"}},
        // notes and reminders are never split
        SplitCase{"remind me to buy milk and open the door", {"remind me to buy milk and open the door"}},
        SplitCase{"make a note to open the shop and make coffee", {"make a note to open the shop and make coffee"}},
        SplitCase{"find my notes and open Safari", {"find my notes and open Safari"}},
        SplitCase{"mark open the shop and close up as done", {"mark open the shop and close up as done"}}));

TEST(Steps, OpenThenSearchGivesTwoHelpersSteps) {
    TurnFixture f;
    const Json r = f.turn("open Safari and then search for cats");
    EXPECT_EQ(r["reply"], "Done.");
    ASSERT_EQ(r["actions"].size(), 2u) << r.dump();
    EXPECT_EQ(
        r["actions"][0],
        (Json{{"id", "step-1"}, {"helper", "Computer"}, {"mac_action", {{"kind", "open_app"}, {"app", "safari"}}}}));
    // Each action names the helper that made it, and agents lists those helpers in step order. In
    // a skill run the helper would be "Skills" instead.
    EXPECT_EQ(r["actions"][1],
              (Json{{"id", "step-2"}, {"helper", "Web"}, {"mac_action", {{"kind", "web_search"}, {"query", "cats"}}}}));
    EXPECT_EQ(r["agents"], Json::array({"Computer", "Web"}));
}

TEST(Steps, OpenAndSearchStaysOneSearch) {
    TurnFixture f;
    // Without "then" this is one search, so mac_action stands directly in the reply and there is
    // no actions list.
    const Json r = f.turn("open safari and search cats");
    EXPECT_EQ(r["mac_action"], (Json{{"kind", "web_search"}, {"query", "cats"}}));
    EXPECT_FALSE(r.contains("actions"));
}

TEST(Steps, NothingRunsUnlessEveryPartCan) {
    TurnFixture f;
    // With AI off the planner is not asked, so the reply comes from the local rules.
    f.switchOff("ai");
    const Json r = f.turn("turn on the desk lamp and then turn on the garage");
    EXPECT_EQ(r["reply"], "I couldn’t do all of that. Try one command at a time.");
    EXPECT_EQ(r["understood"], false);
    // The lamp command comes first and is valid by itself, yet it has no effect, so the parts must
    // be checked before the first one is carried out.
    EXPECT_FALSE(f.deviceOn("Desk lamp"));

    // The same holds when the valid part belongs to the app: the reply is the refusal, not an
    // action to open Safari.
    const Json s = f.turn("open Safari and then turn on the garage");
    EXPECT_EQ(s["reply"], "I couldn’t do all of that. Try one command at a time.");
    EXPECT_EQ(s["understood"], false);
}

TEST(Steps, BackendPartsTakeEffectAndSettingsOnlyAnswerSettings) {
    TurnFixture f;
    Json r = f.turn("turn on the desk lamp and make a note to water the plants");
    EXPECT_TRUE(f.deviceOn("Desk lamp"));
    EXPECT_EQ(r["reply"], "Done.");
    // Both parts were done in the backend, so the list is present but empty. With no action to
    // name a helper, agents falls back to "Settings".
    EXPECT_EQ(r["actions"], Json::array());
    EXPECT_EQ(r["agents"], Json::array({"Settings"}));
    ASSERT_EQ(notes::notesNewestFirst(f.db()).size(), 1u);
    EXPECT_EQ(notes::notesNewestFirst(f.db())[0].title, "water the plants");

    r = f.turn("use eric's voice and then turn off ai");
    // Only the voice change needs the app. Switching AI off shows up in the preferences below.
    EXPECT_EQ(r["actions"][0], (Json{{"id", "step-1"},
                                     {"helper", "Settings"},
                                     {"app_action", {{"kind", "setting"}, {"name", "voice"}, {"value", "male"}}}}));
    EXPECT_EQ(f.preferences["ai_enabled"], false);
}

TEST(Steps, TypingIntoTheAppTheFirstStepOpened) {
    TurnFixture f;
    const Json r = f.turn("open Notion, then type hello and press enter");
    // The comma, "then" and the "and" before a key press each end a part, which makes three. The
    // last two name no app and get Notion from the first.
    ASSERT_EQ(r["actions"].size(), 3u) << r.dump();
    EXPECT_EQ(r["actions"][0]["mac_action"], (Json{{"kind", "open_app"}, {"app_name", "Notion"}}));
    EXPECT_EQ(r["actions"][1]["mac_action"], (Json{{"kind", "type_text"}, {"text", "hello"}, {"app_name", "Notion"}}));
    EXPECT_EQ(r["actions"][2]["mac_action"], (Json{{"kind", "shortcut"}, {"key", "enter"}, {"app_name", "Notion"}}));
    EXPECT_EQ(r["agents"], Json::array({"Computer"}));
}

TEST(Steps, RepeatedKeyBecomesNumberedSteps) {
    TurnFixture f;
    // No step opens an app here, so the key presses go to the context_app sent with the request.
    const Json r = f.turn(Json{{"text", "press tab 3 times"}, {"context_app", "TextEdit"}});
    EXPECT_EQ(r["reply"], "Done.");
    ASSERT_EQ(r["actions"].size(), 3u);
    // One command becomes three equal actions that differ by id, from "step-1" to "step-3". They
    // replace any repeat count, and the reply must not expose a "steps" key.
    EXPECT_EQ(r["actions"][2]["id"], "step-3");
    EXPECT_EQ(r["actions"][2]["mac_action"], (Json{{"kind", "shortcut"}, {"key", "tab"}, {"app_name", "TextEdit"}}));
    EXPECT_FALSE(r.contains("steps"));
}

}  // namespace
}  // namespace zivo::assistant
