#include "backend/mac_actions/navigation.h"

#include "backend/mac_actions/tests/fake_apps.h"

namespace zivo::mac_actions {
namespace {

using testing::expectParse;
using testing::WithFakeApps;

class Navigation : public WithFakeApps {};

std::string goingTo(const std::string& host, const std::string& url) {
    return R"({"reply":"Going to )" + host + R"(…","mac_action":{"kind":"open_url","url":")" + url + "\"}}";
}

TEST_F(Navigation, SitesAndWebAddresses) {
    std::string longAddress = "example.com/";
    longAddress += std::string(2001 - 8 - longAddress.size(), 'a');  // 2001 with https://
    expectParse({
        {"go to youtube", {}, goingTo("www.youtube.com", "https://www.youtube.com")},
        {"take me to the twitter website", {}, goingTo("x.com", "https://x.com")},
        {"navigate to google maps", {}, goingTo("maps.google.com", "https://maps.google.com")},
        {"go to example dot com", {}, goingTo("example.com", "https://example.com")},
        {"head over to www dot bbc dot co dot uk", {}, goingTo("www.bbc.co.uk", "https://www.bbc.co.uk")},
        {"jump to http://example.org/a?b=c", {}, goingTo("example.org", "http://example.org/a?b=c")},
        {"browse to \"docs.example.com/guide\"", {}, goingTo("docs.example.com", "https://docs.example.com/guide")},
        {"go to " + longAddress, {}, R"({"reply":"Please give me a normal web address, such as example.com."})"},
    });
}

TEST_F(Navigation, BrowserPlacesUseTheBrowserInFront) {
    expectParse({
        {"go to the address bar",
         {"Firefox"},
         R"({"reply":"Going to the address bar…","mac_action":{"kind":"shortcut","key":"command l","app_name":"Firefox"}})"},
        {"go to the url bar",
         {"Slack"},
         R"({"reply":"Going to the address bar…","mac_action":{"kind":"shortcut","key":"command l","app_name":"Safari"}})"},
        {"go to the search box", {"Safari"}, "null"},
        {"go to the next tab",
         {"chrome"},
         R"({"reply":"Switching tabs…","mac_action":{"kind":"browser_shortcut","key":"control tab","app_name":"Google Chrome"}})"},
        {"go to last tab",
         {},
         R"({"reply":"Switching tabs…","mac_action":{"kind":"browser_shortcut","key":"control shift tab","app_name":"Safari"}})"},
        {"go back to the previous page",
         {"Arc"},
         R"({"reply":"Going there…","mac_action":{"kind":"browser_shortcut","key":"command left bracket","app_name":"Arc"}})"},
        {"go to next page",
         {"Arc"},
         R"({"reply":"Going there…","mac_action":{"kind":"browser_shortcut","key":"command right bracket","app_name":"Arc"}})"},
        {"go to the top of the page",
         {"Arc"},
         R"({"reply":"Going there…","mac_action":{"kind":"shortcut","key":"command up","app_name":"Arc"}})"},
        {"go to the bottom",
         {},
         R"({"reply":"Going there…","mac_action":{"kind":"shortcut","key":"command down","app_name":"Safari"}})"},
        // Numbered tabs are left to other rules.
        {"go to tab 3", {"Safari"}, "null"},
        {"go to the second tab", {"Safari"}, "null"},
    });
}

TEST_F(Navigation, FoldersAppsAndSearches) {
    expectParse({
        {"go to downloads",
         {},
         R"({"reply":"Opening that folder in the file manager…","mac_action":{"kind":"open_folder","folder":"downloads"}})"},
        {"go to the home folder",
         {},
         R"({"reply":"Opening that folder in the file manager…","mac_action":{"kind":"open_folder","folder":"home"}})"},
        {"go to slack", {}, R"({"reply":"Switching apps…","mac_action":{"kind":"open_app","app_name":"Slack"}})"},
        {"go to settings", {}, R"({"reply":"Switching apps…","mac_action":{"kind":"open_app","app":"settings"}})"},
        {"go to spotfy", {}, R"({"reply":"Switching apps…","mac_action":{"kind":"open_app","app_name":"Spotify"}})"},
        {"go to pizza places",
         {},
         R"({"reply":"Searching Google…","mac_action":{"kind":"web_search","query":"pizza places"}})"},
        {"go to the best pizza place in town", {}, "null"},
        // Several commands in one belong to the step splitter.
        {"go to youtube and play music", {}, "null"},
        {"go to youtube then search cats", {}, "null"},
    });
}

}  // namespace
}  // namespace zivo::mac_actions
