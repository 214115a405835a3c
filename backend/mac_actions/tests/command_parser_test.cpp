/*
 * Each case gives parse() a spoken request and, where there is one, the name of the app in front,
 * then compares the whole result with expected JSON. expectParse parses the expected text before
 * comparing, so key order and spacing don't count, but every word of the reply and every field
 * does. "null" means that parse() returned no result, which is different from a result that
 * carries only a reply. The fixture puts a fixed app list in place before each test and takes it
 * away afterwards.
 */
#include "backend/mac_actions/command_parser.h"

#include "backend/mac_actions/tests/fake_apps.h"

namespace zivo::mac_actions {
namespace {

using testing::expectParse;
using testing::WithFakeApps;

// TEST_F uses the fixture class's name as the suite name, so this empty subclass is what lists the
// tests under "Parse" while they share the set-up in WithFakeApps.
class Parse : public WithFakeApps {};

// "It" and "this window" stand for the app in front. That name is trimmed first: " Slack " becomes
// "Slack", and "   " counts as no app, so the user is asked which one. Capitals and the full stop
// in "Close it." make no difference, and both spellings of "minimise" give minimize_app. "Switch
// to it" gives open_app, the same kind that opening an app uses.
TEST_F(Parse, ActingOnTheAppInFront) {
    expectParse({
        {"close it", {}, R"({"reply":"Which app?"})"},
        {"close it", {"   "}, R"({"reply":"Which app?"})"},
        {"Close it.", {" Slack "}, R"({"reply":"On it.","mac_action":{"kind":"quit_app","app_name":"Slack"}})"},
        {"quit it", {"Slack"}, R"({"reply":"On it.","mac_action":{"kind":"quit_app","app_name":"Slack"}})"},
        {"minimise it", {"Slack"}, R"({"reply":"On it.","mac_action":{"kind":"minimize_app","app_name":"Slack"}})"},
        {"switch to it", {"Slack"}, R"({"reply":"On it.","mac_action":{"kind":"open_app","app_name":"Slack"}})"},
        {"minimize this window", {}, R"({"reply":"Which app?"})"},
        {"minimize window",
         {"Preview"},
         R"({"reply":"Minimizing that window…","mac_action":{"kind":"minimize_app","app_name":"Preview"}})"},
    });
}

// One word can decide the kind of action: "open music" opens the built-in app, while "open music
// folder" opens the folder. "Show my Downloads" reaches a folder without the word "folder". A
// workflow's name keeps the capitals it was spoken with, and its reply asks the user to confirm on
// the computer, unlike the replies for apps and folders.
TEST_F(Parse, WorkflowsAndFolders) {
    // A workflow name of 101 letters gives no result at all, whereas an overlong web search gets a
    // reply asking for a shorter one.
    const std::string longName(101, 'a');
    expectParse({
        {"run shortcut Morning Routine",
         {},
         R"({"reply":"Please confirm this workflow on your computer.","mac_action":{"kind":"run_workflow","name":"Morning Routine"}})"},
        {"start my workflow backup",
         {},
         R"({"reply":"Please confirm this workflow on your computer.","mac_action":{"kind":"run_workflow","name":"backup"}})"},
        {"run shortcut " + longName, {}, "null"},
        {"open music", {}, R"({"reply":"Opening music…","mac_action":{"kind":"open_app","app":"music"}})"},
        {"open music folder",
         {},
         R"({"reply":"Opening that folder in the file manager…","mac_action":{"kind":"open_folder","folder":"music"}})"},
        {"Show my Downloads",
         {},
         R"({"reply":"Opening that folder in the file manager…","mac_action":{"kind":"open_folder","folder":"downloads"}})"},
        {"open the applications folder",
         {},
         R"({"reply":"Opening that folder in the file manager…","mac_action":{"kind":"open_folder","folder":"applications"}})"},
    });
}

// An app named in the request wins over the one in front: "paste in TextEdit" with Slack in front
// goes to TextEdit. With neither there is nothing to send the keys to, so the result is a reply
// without an action. Keys are written as words separated by blanks, modifiers first, and symbols
// are spelled out too: "zoom out" gives "command minus" and "reset zoom" gives "command zero".
TEST_F(Parse, EditingShortcuts) {
    expectParse({
        {"copy", {}, R"({"reply":"Which app? Say open Text Editor first, or say copy in Text Editor."})"},
        {"copy",
         {"Notes"},
         R"({"reply":"Working in Notes…","mac_action":{"kind":"shortcut","key":"command c","app_name":"Notes"}})"},
        {"paste in TextEdit",
         {"Slack"},
         R"({"reply":"Working in TextEdit…","mac_action":{"kind":"shortcut","key":"command v","app_name":"TextEdit"}})"},
        {"Select all",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"command a","app_name":"Preview"}})"},
        {"redo",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"command shift z","app_name":"Preview"}})"},
        {"save document",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"command s","app_name":"Preview"}})"},
        {"zoom out",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"command minus","app_name":"Preview"}})"},
        {"reset zoom",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"command zero","app_name":"Preview"}})"},
        {"toggle full screen",
         {"Preview"},
         R"({"reply":"Working in Preview…","mac_action":{"kind":"shortcut","key":"control command f","app_name":"Preview"}})"},
    });
}

// The browser is chosen in this order: one named in the request, then the app in front if it is a
// browser, then the default if no app is in front. A front app that isn't a browser doesn't fall
// through to the default: "new tab" with Finder in front asks which browser. Short names come out
// in full, so "brave" becomes "Brave Browser". Firefox, Arc, Chromium and Microsoft Edge aren't in
// the fake app list, yet they are accepted, so recognising a browser here doesn't depend on what
// is installed.
TEST_F(Parse, BrowserCommands) {
    // The browser's name goes in twice, because the reply and the action must agree on it. Both
    // arguments are pasted into the JSON without escaping, so a quote or backslash in them would
    // break the expected text.
    const auto inBrowser = [](const char* browser, const char* key) {
        return std::string(R"({"reply":"Working in )") + browser +
               R"(…","mac_action":{"kind":"browser_shortcut","key":")" + key + R"(","app_name":")" + browser + "\"}}";
    };
    // No browser named or in front: the reply says "the browser", the action
    // keeps its name for the default one.
    const auto inDefault = [](const char* key) {
        return std::string(R"({"reply":"Working in the browser…","mac_action":{"kind":"browser_shortcut","key":")") +
               key + R"(","app_name":"Safari"}})";
    };
    // An empty context is a missing optional, not an empty string, and it matters here: "new tab"
    // with {} goes to the default browser, but with {"Finder"} it ends in a question.
    expectParse({
        {"new tab", {"Finder"}, R"({"reply":"Which browser? Say open Firefox, then ask for a new tab."})"},
        {"new tab", {}, inDefault("command t")},
        {"new tab in chrome", {"Finder"}, inBrowser("Google Chrome", "command t")},
        {"open a new tab", {"Google Chrome"}, inBrowser("Google Chrome", "command t")},
        {"close this tab", {"brave"}, inBrowser("Brave Browser", "command w")},
        {"next tab in microsoft edge", {}, inBrowser("Microsoft Edge", "control tab")},
        {"switch to previous tab", {"Firefox"}, inBrowser("Firefox", "control shift tab")},
        {"refresh page", {"Arc"}, inBrowser("Arc", "command r")},
        {"new tab in chromium", {"Finder"}, inBrowser("Chromium", "command t")},
        {"close this tab", {"Chromium"}, inBrowser("Chromium", "command w")},
        {"go back", {}, inDefault("command left bracket")},
        {"go forward", {}, inDefault("command right bracket")},
        {"reopen closed tab", {}, inDefault("command shift t")},
        {"open a new window", {}, inDefault("command n")},
        {"scroll down", {}, inDefault("page down")},
        {"scroll up in firefox", {"Slack"}, inBrowser("Firefox", "page up")},
    });
}

// A bare "search for" or "look up" counts as a command only with a browser in front; with Finder
// there, the result is null. Requests that name Google, the web or a browser work from anywhere.
// The query is what remains once the command words are gone, at either end: "search for cheap
// flights on google" and "open safari and search for cheap flights" both leave "cheap flights".
TEST_F(Parse, Searches) {
    // The expected result for a search made in the browser in front. Its action holds only the
    // query and doesn't name the browser.
    const auto front = [](const char* query) {
        return std::string(R"({"reply":"Opening your Google search…","mac_action":{"kind":"web_search","query":")") +
               query + "\"}}";
    };
    // The action is the same as in front(); only the reply differs, by adding "in the browser".
    // The choice of helper in a case therefore shows which of the two search rules should have
    // answered.
    const auto google = [](const char* query) {
        return std::string(
                   R"({"reply":"Opening your Google search in the browser…","mac_action":{"kind":"web_search","query":")") +
               query + "\"}}";
    };
    // 501 letters are too many for both search rules, so each is tried with this query. The answer
    // is a reply without an action, and the query isn't cut to fit.
    const std::string tooLong(501, 'q');
    expectParse({
        // In the browser in front.
        {"search for cheap flights", {"Google Chrome"}, front("cheap flights")},
        {"look up the weather", {"Safari"}, front("the weather")},
        {"search there for otters", {"Safari"}, front("otters")},
        {"search in it cats", {"Safari"}, front("cats")},
        {"search for " + tooLong, {"Safari"}, R"({"reply":"Please keep your web search under 500 characters."})"},
        // Searching notes is not a web search, even with a browser in front.
        {"search my notes for milk", {"Safari"}, "null"},
        // Google searches from anywhere.
        {"search google for otters", {"Safari"}, google("otters")},
        {"open safari and search for cheap flights", {}, google("cheap flights")},
        {"open the browser and search for cheap flights", {}, google("cheap flights")},
        {"launch google and google the news", {}, google("the news")},
        {"search the web for red shoes", {}, google("red shoes")},
        {"browse in safari for tea", {}, google("tea")},
        {"search in the browser for tea", {}, google("tea")},
        {"search the browser for tea", {"Firefox"}, google("tea")},
        {"search for cheap flights on google", {}, google("cheap flights")},
        {"type best pizza into google", {}, google("best pizza")},
        {"google how tall is everest", {}, google("how tall is everest")},
        {"google " + tooLong, {}, R"({"reply":"Please keep your web search under 500 characters."})"},
        // Without a browser in front a bare "search" is no Mac command.
        {"search for cheap flights", {"Finder"}, "null"},
    });
}

// The bare word is enough, with no verb before it, and all four wordings lead to the same address
// and reply. Facebook has its own reply, unlike YouTube or Wikipedia, which get the general
// "Opening … in the browser". The apostrophe in the expected reply is the curly one, and a
// straight one would not compare equal.
TEST_F(Parse, FacebookOpensItsLoginPage) {
    const std::string login =
        R"({"reply":"Opening Facebook’s login page in the browser…","mac_action":{"kind":"open_url","url":"https://www.facebook.com/login/"}})";
    expectParse({
        {"facebook", {}, login},
        {"open facebook", {}, login},
        {"go to facebook login", {}, login},
        {"Visit Facebook sign in", {}, login},
    });
}

// The parser doesn't replace the name with the installed one here: "slack" stays in lower case
// although the fake list has "Slack". Matching it to a real app is left to resolveApp. Only the
// wrapping is removed, such as "the" in front or "!" at the end. A name that can't be an app's,
// such as "<script>", gives null, whereas "open <b>" gets a reply.
TEST_F(Parse, AppControlKeepsTheSpokenName) {
    expectParse({
        {"switch to slack",
         {},
         R"({"reply":"Working on that app…","mac_action":{"kind":"open_app","app_name":"slack"}})"},
        {"focus the Microsoft Word",
         {},
         R"({"reply":"Working on that app…","mac_action":{"kind":"open_app","app_name":"Microsoft Word"}})"},
        {"quit Zoom", {}, R"({"reply":"Working on that app…","mac_action":{"kind":"quit_app","app_name":"Zoom"}})"},
        {"close Spotify!",
         {},
         R"({"reply":"Working on that app…","mac_action":{"kind":"quit_app","app_name":"Spotify"}})"},
        {"minimise Preview",
         {},
         R"({"reply":"Working on that app…","mac_action":{"kind":"minimize_app","app_name":"Preview"}})"},
        {"quit <script>", {}, "null"},
    });
}

// A name is tried as something known before it is taken as an app to look for. Built-in apps give
// an "app" key, known sites give an address, and the rest give "app_name" with a "Looking for"
// reply. That reply promises nothing: Spotify is in the fake list and McDonalds isn't, yet both
// get it. "The" and "please" are dropped, and so is the apostrophe in "McDonald's".
TEST_F(Parse, Opening) {
    expectParse({
        {"open Photos", {}, R"({"reply":"Opening Photos…","mac_action":{"kind":"open_app","app":"photos"}})"},
        {"open the file manager",
         {},
         R"({"reply":"Opening file manager…","mac_action":{"kind":"open_app","app":"finder"}})"},
        {"launch the system settings please",
         {},
         R"({"reply":"Opening system settings…","mac_action":{"kind":"open_app","app":"settings"}})"},
        {"open apple notes", {}, R"({"reply":"Opening apple notes…","mac_action":{"kind":"open_app","app":"notes"}})"},
        {"open YouTube",
         {},
         R"({"reply":"Opening YouTube in the browser…","mac_action":{"kind":"open_url","url":"https://www.youtube.com"}})"},
        {"open wikipedia",
         {},
         R"({"reply":"Opening wikipedia in the browser…","mac_action":{"kind":"open_url","url":"https://www.wikipedia.org"}})"},
        {"open McDonald's",
         {},
         R"({"reply":"Looking for McDonalds on your computer…","mac_action":{"kind":"open_app","app_name":"McDonalds"}})"},
        {"start Spotify",
         {},
         R"({"reply":"Looking for Spotify on your computer…","mac_action":{"kind":"open_app","app_name":"Spotify"}})"},
        // The bare word "notes" is the assistant's own notes, not an app.
        {"open notes",
         {},
         R"({"reply":"Looking for notes on your computer…","mac_action":{"kind":"open_app","app_name":"notes"}})"},
        {"open <b>", {}, R"({"reply":"Tell me the name of an installed app or a website address."})"},
    });
}

TEST_F(Parse, WebAddresses) {
    // The start is 20 characters long, so 1980 letters bring the address to exactly 2000, the
    // longest one accepted. The case below that adds one more "a" makes it 2001, which is refused.
    std::string longPath = "https://example.com/";
    longPath += std::string(2000 - longPath.size(), 'a');
    expectParse({
        {"open example.com",
         {},
         R"({"reply":"Opening example.com in the browser…","mac_action":{"kind":"open_url","url":"https://example.com"}})"},
        {"visit the website www.Example.org/path?q=1#top",
         {},
         R"({"reply":"Opening www.example.org in the browser…","mac_action":{"kind":"open_url","url":"https://www.Example.org/path?q=1#top"}})"},
        {"open http://localhost:8080/x",
         {},
         R"({"reply":"Opening localhost in the browser…","mac_action":{"kind":"open_url","url":"http://localhost:8080/x"}})"},
        {"open " + longPath,
         {},
         R"({"reply":"Opening example.com in the browser…","mac_action":{"kind":"open_url","url":")" + longPath +
             "\"}}"},
        // Refused: a user name in the address, or one character too many.
        {"open https://bank.com@evil.example/",
         {},
         R"({"reply":"Please give me a normal web address, such as example.com."})"},
        {"open " + longPath + "a", {}, R"({"reply":"Please give me a normal web address, such as example.com."})"},
        {"open https://", {}, R"({"reply":"Please give me a normal web address, such as example.com."})"},
        // Another scheme is no web address at all.
        {"open ftp://example.com", {}, R"({"reply":"Tell me the name of an installed app or a website address."})"},
        {"open javascript:alert(1)", {}, R"({"reply":"Tell me the name of an installed app or a website address."})"},
    });
}

// These give no result rather than a reply. Blanks and punctuation alone count as an empty
// request.
TEST_F(Parse, NotAMacCommand) {
    expectParse({
        {"", {}, "null"},
        {"  ?!  ", {}, "null"},
        {"what is the capital of France", {}, "null"},
        {"remind me to call mum", {}, "null"},
    });
}

// A rule can match such a word and then find no entry for its lower-case form. That has to end as
// no command, with or without an app in front.
TEST_F(Parse, LettersThatOnlyMatchByCaseFoldingAreNoCrash) {
    // U+017F (long s) matches "s" without case but lower-cases to itself.
    expectParse({
        {"press \u017Fpace", {"TextEdit"}, "null"},
        {"\u017Fave", {"TextEdit"}, "null"},
        {"new tab in \u017Fafari", {}, "null"},
        {"new tab in \u017Fafari", {"Finder"}, "null"},
    });
}

// The result holds either one action or a list of steps, and the key for the other is left out
// instead of being null or empty. The exact JSON comparisons in the other tests depend on this.
TEST_F(Parse, ResultJsonCarriesStepsOnlyWhenThereAreSome) {
    const auto single = parse("quit Zoom");
    // ASSERT rather than EXPECT, because the next line dereferences the optional and must not run
    // if it is empty.
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->toJson().contains("steps"));
    const auto several = parse("press tab twice", std::string("TextEdit"));
    ASSERT_TRUE(several);
    EXPECT_FALSE(several->toJson().contains("mac_action"));
    EXPECT_EQ(several->toJson()["steps"].size(), 2u);
}

}  // namespace
}  // namespace zivo::mac_actions
