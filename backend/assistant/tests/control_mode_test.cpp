/*
 * Checks how control mode keeps browsing inside the tab in use, and how the app in front is
 * tracked through a list of actions. Some tests send full turns with a context app, others call
 * navigateInPlace and contextAfter on hand-built JSON. The shared rule is that a page may take
 * over a tab when the app in front at that step is a known browser, and that a later page must not
 * replace the one just opened.
 */
#include <gtest/gtest.h>

#include "backend/assistant/app_names.h"
#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;

// A null app leaves context_app out of the request, which stands for an unknown app in front.
Json control(TurnFixture& f, const char* text, const char* app) {
    Json body{{"text", text}, {"mode", "control"}};
    if (app) body["context_app"] = app;
    return f.turn(body);
}

// The first search takes over the current Safari tab. The second carries no mark, since reusing
// the tab again would wipe out the cats page before the user had seen it.
TEST(ControlMode, OnePageReusesTheTabInUse) {
    TurnFixture f;
    const Json r = control(f, "search for cats and then search for dogs", "Safari");
    ASSERT_EQ(r["actions"].size(), 2u) << r.dump();
    EXPECT_EQ(r["actions"][0]["mac_action"],
              (Json{{"kind", "web_search"}, {"query", "cats"}, {"in_current_tab", true}, {"app_name", "Safari"}}));
    EXPECT_EQ(r["actions"][1]["mac_action"], (Json{{"kind", "web_search"}, {"query", "dogs"}}));
}

struct ControlCase {
    const char* said;
    const char* app;
    Json macAction;
};

// Runs single commands, so the context app alone decides whether the page is marked.
class ControlSingle : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlSingle, MarksOnlyPagesInAKnownBrowser) {
    TurnFixture f;
    const Json r = control(f, GetParam().said, GetParam().app);
    EXPECT_EQ(r["mac_action"], GetParam().macAction) << r.dump();
}

// Chrome gets both the mark and its name. Finder is no browser and the null row has no app at all,
// so those searches stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlSingle,
    ::testing::Values(ControlCase{"go to youtube", "Google Chrome",
                                  Json{{"kind", "open_url"},
                                       {"url", "https://www.youtube.com"},
                                       {"in_current_tab", true},
                                       {"app_name", "Google Chrome"}}},
                      ControlCase{"search google for cats", "Finder", Json{{"kind", "web_search"}, {"query", "cats"}}},
                      ControlCase{"search google for cats", nullptr, Json{{"kind", "web_search"}, {"query", "cats"}}}));

// Starts in Safari, but step 0 brings Notion to the front, so the page in step 1 is not marked.
// Step 2 opens a new tab in Firefox, which step 3 may fill. By step 4 that tab is taken, and the
// page is left unmarked.
TEST(ControlMode, NewTabThenPageUsesTheNewTab) {
    Json result{{"reply", "Done."},
                {"actions",
                 {{{"mac_action", {{"kind", "open_app"}, {"app_name", "Notion"}}}},
                  {{"mac_action", {{"kind", "open_url"}, {"url", "https://a.example/"}}}},
                  {{"mac_action", {{"kind", "browser_shortcut"}, {"key", "command t"}, {"app_name", "Firefox"}}}},
                  {{"mac_action", {{"kind", "open_url"}, {"url", "https://b.example/"}}}},
                  {{"mac_action", {{"kind", "open_url"}, {"url", "https://c.example/"}}}}}}};
    // The result is changed in place, so the checks below read the same object.
    navigateInPlace(result, std::string("Safari"));
    const Json& a = result["actions"];
    EXPECT_FALSE(a[1]["mac_action"].contains("in_current_tab")) << "Notion is no browser";
    EXPECT_EQ(a[3]["mac_action"]["in_current_tab"], true);
    EXPECT_EQ(a[3]["mac_action"]["app_name"], "Firefox");
    EXPECT_FALSE(a[4]["mac_action"].contains("in_current_tab"));
}

// A result whose action is "skill" comes back exactly as it was, even with Safari in front and a
// page to open.
TEST(ControlMode, SkillRunsAreLeftAlone) {
    Json result{{"action", "skill"},
                {"actions", {{{"mac_action", {{"kind", "open_url"}, {"url", "https://a.example/"}}}}}}};
    const Json before = result;
    navigateInPlace(result, std::string("Safari"));
    EXPECT_EQ(result, before);
}

// An opened app or folder becomes the new context under its display name, so "textedit" reads
// "Text Editor". A web search keeps a browser that is already in front (Firefox) and otherwise
// moves to Safari. A volume change moves nothing, and an entry without a mac_action leaves even an
// unknown context unknown.
TEST(ContextAfter, FollowsTheActions) {
    auto step = [](Json m) { return Json{{"mac_action", std::move(m)}}; };
    EXPECT_EQ(contextAfter({step({{"kind", "open_app"}, {"app", "textedit"}})}, std::nullopt), "Text Editor");
    EXPECT_EQ(contextAfter({step({{"kind", "open_folder"}, {"folder", "home"}})}, std::string("Safari")), "Files");
    EXPECT_EQ(contextAfter({step({{"kind", "web_search"}, {"query", "x"}})}, std::string("Notion")), "Safari");
    EXPECT_EQ(contextAfter({step({{"kind", "web_search"}, {"query", "x"}})}, std::string("Firefox")), "Firefox");
    EXPECT_EQ(contextAfter({step({{"kind", "volume"}, {"action", "mute"}})}, std::string("Notion")), "Notion");
    EXPECT_EQ(contextAfter({Json{{"app_action", {{"kind", "open_settings"}}}}}, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace zivo::assistant
