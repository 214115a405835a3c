#include "backend/mac_actions/typing.h"

#include "backend/mac_actions/tests/fake_apps.h"

namespace zivo::mac_actions {
namespace {

using testing::expectParse;
using testing::WithFakeApps;

class Typing : public WithFakeApps {};

TEST_F(Typing, IntoFields) {
    expectParse({
        {"type hello in the address bar",
         {"Google Chrome"},
         R"({"reply":"Typing in the address bar…","steps":[)"
         R"({"kind":"shortcut","key":"command l","app_name":"Google Chrome"},)"
         R"({"kind":"type_text","text":"hello","app_name":"Google Chrome"}]})"},
        {"enter example.com into the url bar",
         {"Slack"},
         R"({"reply":"Typing in the address bar…","steps":[)"
         R"({"kind":"shortcut","key":"command l","app_name":"Safari"},)"
         R"({"kind":"type_text","text":"example.com","app_name":"Safari"}]})"},
        {"write 'good morning' in the search box",
         {"Slack"},
         R"({"reply":"Typing…","mac_action":{"kind":"type_text","text":"good morning","app_name":"Slack"}})"},
        {"fill in Jane Doe on the page",
         {"Safari"},
         R"({"reply":"Typing…","mac_action":{"kind":"type_text","text":"Jane Doe","app_name":"Safari"}})"},
        {"type hello in this field", {}, R"({"reply":"Which app? Open an app first, then tell me what to type."})"},
    });
}

TEST_F(Typing, IntoANamedAppOnlyWhenItIsKnownExactly) {
    expectParse({
        {"type hello in TextEdit",
         {},
         R"({"reply":"Preparing to type in that app…","mac_action":{"kind":"type_text","text":"hello","app_name":"Text Editor"}})"},
        {"type meet in the park into slack",
         {"Notion"},
         R"({"reply":"Preparing to type in that app…","mac_action":{"kind":"type_text","text":"meet in the park","app_name":"Slack"}})"},
        {"write buy milk in vs code",
         {},
         R"({"reply":"Preparing to type in that app…","mac_action":{"kind":"type_text","text":"buy milk","app_name":"Visual Studio Code"}})"},
        // "slak" would only match by similarity, which typing never uses: the
        // whole text goes to the app in front.
        {"type hello in slak",
         {"Notion"},
         R"({"reply":"Preparing to type in Notion…","mac_action":{"kind":"type_text","text":"hello in slak","app_name":"Notion"}})"},
    });
}

TEST_F(Typing, IntoTheAppInFront) {
    expectParse({
        {"type \u201cSee you at 5\u201d",
         {"Slack"},
         R"({"reply":"Preparing to type in Slack…","mac_action":{"kind":"type_text","text":"See you at 5","app_name":"Slack"}})"},
        {"type out Dear Sam,\nThanks",
         {"Notion"},
         R"({"reply":"Preparing to type in Notion…","mac_action":{"kind":"type_text","text":"Dear Sam,\nThanks","app_name":"Notion"}})"},
        {"key in 1234",
         {"Preview"},
         R"({"reply":"Preparing to type in Preview…","mac_action":{"kind":"type_text","text":"1234","app_name":"Preview"}})"},
        {"type hello", {}, R"({"reply":"Which app? Say type hello in Text Editor, or open an app first."})"},
    });
}

TEST(Unquote, StripsBlanksThenQuoteMarksAtBothEnds) {
    EXPECT_EQ(unquote("  \"hello\"  "), "hello");
    EXPECT_EQ(unquote("\u2018it\u2019s\u2019"), "it\u2019s");
    EXPECT_EQ(unquote("'\u201cnested\u201d'"), "nested");
    EXPECT_EQ(unquote("don't"), "don't");
}

}  // namespace
}  // namespace zivo::mac_actions
