/*
 * Checks the tool list offered to the model and the translation of the model's calls into records
 * for the app. The catalogue is built from the server tools and an order that must agree with
 * them, then narrowed by switched-off skills and effort. A call goes through clientAction, which
 * either returns one JSON record or throws a ToolError whose text the tests compare word for word.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/planner/client_tools.h"
#include "backend/planner/tests/planner_fixture.h"
#include "backend/planner/tool_catalogue.h"
#include "backend/program/tool_order.h"
#include "backend/shell/tool_arguments.h"

namespace zivo::planner {
namespace {

using nlohmann::json;
using planner::testing::programCatalogue;
using shell::ToolError;

// Turns the outcome of a call into text, so a refusal can be compared in one expectation. A call
// that returns normally gives "(accepted)", which no expected sentence equals. Only ToolError is
// caught; another exception type escapes and fails the test.
std::string refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ToolError& error) {
        return error.what();
    }
    return "(accepted)";
}

// Strict function calling wants each property listed as required and no others allowed, so an
// argument can be left out only by sending null.
TEST(ToolCatalogue, EveryFunctionToolIsStrictWithEveryPropertyRequired) {
    const json& tools = programCatalogue();
    ASSERT_EQ(tools.size(), 33u);
    for (const auto& tool : tools) {
        // The web search entry holds just a type and a context size, so reading its parameters
        // through a const reference would be undefined behaviour.
        if (tool["type"] == "web_search") continue;
        const json& parameters = tool["parameters"];
        EXPECT_EQ(tool["strict"], true) << tool["name"];
        EXPECT_EQ(parameters["additionalProperties"], false) << tool["name"];
        // The sizes catch a property left out of the required list; the loop after it catches a
        // required name that has no property.
        EXPECT_EQ(parameters["required"].size(), parameters["properties"].size()) << tool["name"];
        for (const auto& name : parameters["required"]) EXPECT_TRUE(parameters["properties"].contains(name));
    }
    EXPECT_EQ(tools.back(), (json{{"type", "web_search"}, {"search_context_size", "low"}}));
    // Tools are picked by position here and for the keys below, so a change in the order moves
    // these indexes too.
    EXPECT_EQ(tools[2]["parameters"]["properties"]["title"]["type"], json::array({"string", "null"}))
        << "optional arguments are nullable";
    const json keys = tools[9]["parameters"]["properties"]["keys"]["enum"];
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(ToolCatalogue, TheOfferIsTheRecordedOne) {
    // The macro must expand to a string literal, because it is joined to the file name at compile
    // time. If the file can't be opened, the recorded text stays empty and the comparison fails.
    std::ifstream file(ZIVO_PLANNER_TEST_DATA "/tool_catalogue.json");
    std::ostringstream recorded;
    recorded << file.rdbuf();
    // The comparison is textual: two-space indentation, object keys in the sorted order
    // nlohmann::json keeps, and a final newline that dump does not write itself. A deliberate
    // change to a tool therefore needs the recorded file updated as well.
    EXPECT_EQ(programCatalogue().dump(2) + "\n", recorded.str());
}

TEST(ToolCatalogue, AnOrderThatDoesNotMatchTheToolsIsRefused) {
    // Works on a copy, so the shared order is left intact for other tests. The name must be
    // present, since erasing the end iterator is undefined.
    const auto without = [](const char* name) {
        auto order = program::kToolOrder;
        order.erase(std::find(order.begin(), order.end(), name));
        return order;
    };
    const auto with = [](const char* name) {
        auto order = program::kToolOrder;
        order.push_back(name);
        return order;
    };
    for (const auto& order :
         {without("notes_read"), without("mac_open_app"), with("notes_delete"), with("devices_set")})
        EXPECT_THROW(toolCatalogue(planner::testing::moduleServerTools(), order), std::invalid_argument);
}

TEST(ToolCatalogue, SwitchedOffSkillsAndMinimalEffortNarrowTheOffer) {
    // An entry without a name is listed under its type, which is how web_search gets into the set.
    const auto names = [](const json& tools) {
        std::set<std::string> out;
        for (const auto& tool : tools) out.insert(tool.value("name", tool["type"].get<std::string>()));
        return out;
    };
    const auto all = names(offeredTools(programCatalogue(), {}, Effort::low));
    EXPECT_TRUE(all.contains("web_search"));
    EXPECT_FALSE(names(offeredTools(programCatalogue(), {}, Effort::minimal)).contains("web_search"));
    // Skill names cover groups of tools: "web" takes away both the search and web_open_url, and
    // "typing" takes away mac_type_text, while mac_open_app stays.
    const auto fewer = names(offeredTools(programCatalogue(), {"web", "typing"}, Effort::low));
    EXPECT_FALSE(fewer.contains("web_search"));
    EXPECT_FALSE(fewer.contains("web_open_url"));
    EXPECT_FALSE(fewer.contains("mac_type_text"));
    EXPECT_TRUE(fewer.contains("mac_open_app"));
}

TEST(ToolCatalogue, HelpersFollowTheToolsName) {
    EXPECT_EQ(helperFor("tasks_add"), "Notes");
    EXPECT_EQ(helperFor("mail_open"), "Notes");
    EXPECT_EQ(helperFor("mac_volume"), "Computer");
    EXPECT_EQ(helperFor("web_open_url"), "Web");
    EXPECT_EQ(helperFor("devices_set"), "Settings");
}

TEST(ClientTools, CallsBecomeRecordsForTheApp) {
    struct Case {
        const char* tool;
        json args;
        json record;
    };
    // The braces build JSON objects, since a list of pairs that each start with a string becomes
    // an object. The records are compared whole, so an extra key fails too: volume "up" must drop
    // the level 40 it was given, while "set" keeps 30. A null sender likewise leaves no query in
    // the draft. The app name "notion" comes back in its proper spelling, and an address without a
    // scheme gains https.
    const std::vector<Case> cases{
        {"mac_open_app", {{"name", "notion"}}, {{"mac_action", {{"kind", "open_app"}, {"app_name", "Notion"}}}}},
        {"mac_quit_app", {{"name", "Slack"}}, {{"mac_action", {{"kind", "quit_app"}, {"app_name", "Slack"}}}}},
        {"mac_press_keys",
         {{"keys", "command t"}, {"app", "Safari"}},
         {{"mac_action", {{"kind", "shortcut"}, {"key", "command t"}, {"app_name", "Safari"}}}}},
        {"web_open_url",
         {{"url", "example.com/a"}},
         {{"mac_action", {{"kind", "open_url"}, {"url", "https://example.com/a"}}}}},
        {"web_browser_action",
         {{"action", "new_tab"}, {"browser", nullptr}},
         {{"mac_action", {{"kind", "browser_shortcut"}, {"key", "command t"}, {"app_name", "Safari"}}}}},
        {"mac_info", {{"topic", "status"}}, {{"mac_action", {{"kind", "mac_status"}}}}},
        {"mac_volume", {{"action", "up"}, {"level", 40}}, {{"mac_action", {{"kind", "volume"}, {"action", "up"}}}}},
        {"mac_volume",
         {{"action", "set"}, {"level", 30}},
         {{"mac_action", {{"kind", "volume"}, {"action", "set"}, {"level", 30}}}}},
        {"tasks_add",
         {{"title", "Call Sam"}, {"due", "2026-12-13T17:00"}, {"repeat", "weekly"}},
         {{"app_action",
           {{"kind", "reminder"},
            {"op", "add"},
            {"text", "Call Sam"},
            {"title", "Call Sam"},
            {"due", "2026-12-13T17:00"},
            {"repeat", "weekly"}}}}},
        {"tasks_list", {{"scope", "all"}}, {{"app_action", {{"kind", "reminder"}, {"op", "list"}, {"scope", "all"}}}}},
        {"mail_read", {{"sender", "Ana"}}, {{"app_action", {{"kind", "mail"}, {"op", "read"}, {"query", "Ana"}}}}},
        {"mail_draft_reply",
         {{"sender", nullptr}, {"text", "Thanks!"}},
         {{"app_action", {{"kind", "mail"}, {"op", "draft"}, {"text", "Thanks!"}}}}},
        {"settings_change",
         {{"setting", "private_speech"}, {"value", "off"}},
         {{"app_action", {{"kind", "setting"}, {"name", "private_speech"}, {"value", "off"}}}}},
    };
    // The context app is "Notes", which is no browser, so the new_tab case with a null browser
    // falls back to Safari.
    for (const auto& c : cases) EXPECT_EQ(clientAction(c.tool, c.args, std::string("Notes")), c.record) << c.tool;
}

TEST(ClientTools, BadCallsAreRefusedWithTheirSentence) {
    struct Case {
        const char* tool;
        json args;
        const char* sentence;
    };
    // Several cases sit just beyond something accepted: level 101 is one above the range, and
    // level true is no number although JSON conversion could turn it into 1. Private speech may be
    // switched off by a call but not on, and an https address is refused once it carries a user
    // name and password.
    const std::vector<Case> cases{
        {"mac_open_app", {{"name", "Photoshop"}}, "No installed app has that name. Use a name from <installed_apps>."},
        {"mac_open_folder", {{"folder", "/etc"}}, "Unsupported folder."},
        {"mac_press_keys", {{"keys", "command q"}, {"app", "Safari"}}, "Unsupported keyboard shortcut."},
        {"web_open_url", {{"url", "ftp://example.com"}}, "Only normal http or https web addresses can be opened."},
        {"web_open_url",
         {{"url", "https://user:pw@example.com"}},
         "Only normal http or https web addresses can be opened."},
        {"web_browser_action", {{"action", "print"}, {"browser", nullptr}}, "Unsupported browser action."},
        {"web_browser_action",
         {{"action", "reload"}, {"browser", "Notes"}},
         "Use one of the listed browsers, such as Firefox."},
        {"mac_info", {{"topic", "cpu"}}, "Unsupported topic."},
        {"mac_volume", {{"action", "loud"}, {"level", nullptr}}, "Unsupported volume action."},
        {"mac_volume", {{"action", "set"}, {"level", true}}, "level must be 0 to 100 for set."},
        {"mac_volume", {{"action", "set"}, {"level", 101}}, "level must be 0 to 100 for set."},
        {"mac_brightness", {{"direction", "sideways"}}, "direction must be up or down."},
        {"mac_focus", {{"on", "yes"}}, "on must be true or false."},
        {"tasks_add", {{"title", "x"}, {"due", nullptr}, {"repeat", "hourly"}}, "Unsupported repeat."},
        {"tasks_list", {{"scope", "done"}}, "Unsupported scope."},
        {"settings_change", {{"setting", "voice"}, {"value", "on"}}, "Unsupported setting or value."},
        {"settings_change",
         {{"setting", "private_speech"}, {"value", "on"}},
         "For privacy, the user must turn on private speech in Zivo’s voice settings."},
        {"notes_delete", json::object(), "Unknown tool."},
    };
    planner::testing::PlannerFixture installedApps;
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf([&] { clientAction(c.tool, c.args, std::nullopt); }), c.sentence) << c.tool;
    // Only the fact of a refusal is checked here, not its wording. The due check must surface as a
    // ToolError, because refusalOf lets other types through.
    EXPECT_NE(refusalOf([] {
                  clientAction("tasks_add", {{"title", "x"}, {"due", "tomorrow"}, {"repeat", nullptr}}, std::nullopt);
              }),
              "(accepted)")
        << "the due check's sentence becomes the tool error";
}

// With a null browser the app in context decides: it is used if it is a browser, otherwise Safari
// is.
TEST(ClientTools, TheBrowserIsTheContextAppWhenItIsOne) {
    const json args = {{"action", "reload"}, {"browser", nullptr}};
    EXPECT_EQ(clientAction("web_browser_action", args, std::string("Google Chrome"))["mac_action"]["app_name"],
              "Google Chrome");
    EXPECT_EQ(clientAction("web_browser_action", args, std::string("Notes"))["mac_action"]["app_name"], "Safari");
}

}  // namespace
}  // namespace zivo::planner
