/*
 * Checks how requests to press a key become shortcut actions: which names count as keys, how a
 * count turns into repeated steps, and when "type" means a key rather than text. The requests go
 * through parse(), so the rules are tested together with the other commands, and only the name
 * pattern is tested alone.
 */
#include "backend/mac_actions/key_presses.h"

#include "backend/mac_actions/tests/fake_apps.h"
#include "backend/text/regex.h"

namespace zivo::mac_actions {
namespace {

using testing::expectParse;
using testing::WithFakeApps;

class KeyPresses : public WithFakeApps {};

// Expected JSON for a single press. Both arguments go in unescaped, so they must not contain
// quotes or backslashes.
std::string press(const std::string& key, const std::string& app) {
    return R"({"reply":"Pressing that key…","mac_action":{"kind":"shortcut","key":")" + key + R"(","app_name":")" +
           app + "\"}}";
}

TEST(KeyNamePattern, LongestNameFirstAndAnyBlanks) {
    const text::Regex keys("^" + keyNamePattern() + "$");
    // This pattern has no end anchor on purpose. With one, the regex would be forced on to the
    // longer name, and a wrong order of alternatives, "up" before "up arrow", would not show.
    const auto m = text::Regex("^(" + keyNamePattern() + ")").matchAtStart("up arrow");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(1), "up arrow");  // not just "up"
    EXPECT_TRUE(keys.fullMatch("forward  \tdelete"));
    EXPECT_FALSE(keys.fullMatch("forwarddelete"));
}

// Different wordings end in one key name: "esc" gives "escape", "arrow up" gives "up" and "submit"
// gives "enter", but "return" stays "return". "Once" gives a plain action, not a list with one
// step.
TEST_F(KeyPresses, SingleKeys) {
    expectParse({
        {"press enter", {"TextEdit"}, press("enter", "TextEdit")},
        {"hit the escape key", {"Slack"}, press("escape", "Slack")},
        {"esc", {"Slack"}, press("escape", "Slack")},
        {"tap the space bar", {"Spotify"}, press("space", "Spotify")},
        {"push shift tab", {"Slack"}, press("shift tab", "Slack")},
        {"press tab", {"Slack"}, press("tab", "Slack")},
        {"press forward delete", {"Slack"}, press("forward delete", "Slack")},
        {"use the arrow up", {"Slack"}, press("up", "Slack")},
        {"press left arrow", {"Slack"}, press("left", "Slack")},
        {"submit", {"Safari"}, press("enter", "Safari")},
        {"press command c in Preview", {"Slack"}, press("command c", "Preview")},
        {"press return once", {"Slack"}, press("return", "Slack")},
        {"press enter", {}, R"({"reply":"Which app? Open an app first, then tell me the key."})"},
    });
}

// The count may be digits, "twice" or a number word, with or without "times". 30 is cut to 10,
// while 0 gives no command.
TEST_F(KeyPresses, CountsRepeatTheKeyAtMostTenTimes) {
    // Builds the expected result for two or more presses: the same step count times over, and no
    // mac_action.
    const auto steps = [](int count, const std::string& key, const std::string& app) {
        nlohmann::json result{{"reply", "Pressing that key…"}};
        result["steps"] = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            result["steps"].push_back({{"kind", "shortcut"}, {"key", key}, {"app_name", app}});
        }
        return result.dump();
    };
    expectParse({
        {"press tab 3 times", {"TextEdit"}, steps(3, "tab", "TextEdit")},
        {"press tab 30 times", {"TextEdit"}, steps(10, "tab", "TextEdit")},
        {"hit down twice in Slack", {}, steps(2, "down", "Slack")},
        {"press backspace ten times", {"Notes"}, steps(10, "backspace", "Notes")},
        {"press enter two", {"Notes"}, steps(2, "enter", "Notes")},
        // Pressing a key no times is no key press at all.
        {"press tab 0 times", {"TextEdit"}, "null"},
    });
}

// "Home" could be text, so "type home" types the word, and adding "key" or a count such as "twice"
// makes it a key press. "Tab" and "enter" are keys even without that.
TEST_F(KeyPresses, TypeMeansAKeyOnlyForEnterReturnTabOrWithKeyOrCount) {
    expectParse({
        {"type home",
         {"TextEdit"},
         R"({"reply":"Preparing to type in TextEdit…","mac_action":{"kind":"type_text","text":"home","app_name":"TextEdit"}})"},
        {"type the home key", {"TextEdit"}, press("home", "TextEdit")},
        {"type tab", {"TextEdit"}, press("tab", "TextEdit")},
        {"type enter", {"TextEdit"}, press("enter", "TextEdit")},
        {"type space twice",
         {"TextEdit"},
         R"({"reply":"Pressing that key…","steps":[{"kind":"shortcut","key":"space","app_name":"TextEdit"},{"kind":"shortcut","key":"space","app_name":"TextEdit"}]})"},
    });
}

}  // namespace
}  // namespace zivo::mac_actions
