#pragma once
// The parser's word tables. Keys of spoken tables are lower case; spoken
// key names and spoken browser names are matched longest first.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace zivo::mac_actions {

using Entry = std::pair<std::string_view, std::string_view>;

// The value of `key` in a table of entries, or nothing.
template <std::size_t N>
constexpr std::optional<std::string_view> lookup(const std::array<Entry, N>& table, std::string_view key) {
    for (const auto& [k, v] : table) {
        if (k == key) return v;
    }
    return std::nullopt;
}

template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& list, std::string_view word) {
    for (std::string_view w : list) {
        if (w == word) return true;
    }
    return false;
}

// The name the browser actions give the desktop's default browser. It goes to
// the app as `app_name` and comes back as the context app, and the model's
// browser tool takes it, so it keeps the name peers already send.
inline constexpr std::string_view DEFAULT_BROWSER = "Safari";

// Built-in app key -> name shown to the user.
inline constexpr std::array<Entry, 10> APP_DISPLAY{{
    {"photos", "Photos"},
    {"settings", "Settings"},
    {"safari", DEFAULT_BROWSER},
    {"finder", "Files"},
    {"notes", "Notes"},
    {"calculator", "Calculator"},
    {"calendar", "Calendar"},
    {"reminders", "Reminders"},
    {"music", "Music"},
    {"textedit", "Text Editor"},
}};

// Spoken name of a built-in app -> its key. The bare word "notes" is not an
// app name (it means the assistant's own notes).
inline constexpr std::array<Entry, 18> APPS{{
    {"photos", "photos"},
    {"photo", "photos"},
    {"photo app", "photos"},
    {"photos app", "photos"},
    {"settings", "settings"},
    {"system settings", "settings"},
    {"system preferences", "settings"},
    {"safari", "safari"},
    {"browser", "safari"},
    {"finder", "finder"},
    {"file manager", "finder"},
    {"notes app", "notes"},
    {"apple notes", "notes"},
    {"calculator", "calculator"},
    {"calendar", "calendar"},
    {"reminders", "reminders"},
    {"music", "music"},
    {"textedit", "textedit"},
}};

// Nickname -> a built-in key or an installed app's name.
inline constexpr std::array<Entry, 21> APP_ALIASES{{
    {"gallery", "photos"},
    {"photo gallery", "photos"},
    {"my photos", "photos"},
    {"pictures app", "photos"},
    {"images", "photos"},
    {"camera", "Photo Booth"},
    {"webcam", "Photo Booth"},
    {"internet", "safari"},
    {"web browser", "safari"},
    {"chrome", "Google Chrome"},
    {"brave", "Brave Browser"},
    {"vs code", "Visual Studio Code"},
    {"vscode", "Visual Studio Code"},
    {"email", "Mail"},
    {"texts", "Messages"},
    {"store", "App Store"},
    {"find my", "FindMy"},
    {"voice memos", "VoiceMemos"},
    {"quicktime", "QuickTime Player"},
    {"screen recorder", "Screenshot"},
    {"task manager", "Activity Monitor"},
}};

// Chromium is the browser many Linux desktops ship; the app names it as the
// one in use when it opened a page.
inline constexpr std::array<std::string_view, 7> BROWSERS{
    DEFAULT_BROWSER, "Google Chrome", "Brave Browser", "Microsoft Edge", "Firefox", "Arc", "Chromium"};

// Spoken browser name -> browser.
inline constexpr std::array<Entry, 10> BROWSER_NAMES{{
    {"safari", DEFAULT_BROWSER},
    {"chrome", "Google Chrome"},
    {"google chrome", "Google Chrome"},
    {"brave", "Brave Browser"},
    {"brave browser", "Brave Browser"},
    {"edge", "Microsoft Edge"},
    {"microsoft edge", "Microsoft Edge"},
    {"firefox", "Firefox"},
    {"arc", "Arc"},
    {"chromium", "Chromium"},
}};

// Spoken key name -> key phrase.
inline constexpr std::array<Entry, 35> KEY_NAMES{{
    {"enter", "enter"},
    {"return", "return"},
    {"submit", "enter"},
    {"tab", "tab"},
    {"shift tab", "shift tab"},
    {"escape", "escape"},
    {"esc", "escape"},
    {"backspace", "backspace"},
    {"back space", "backspace"},
    {"delete", "delete"},
    {"forward delete", "forward delete"},
    {"space", "space"},
    {"space bar", "space"},
    {"spacebar", "space"},
    {"up", "up"},
    {"down", "down"},
    {"left", "left"},
    {"right", "right"},
    {"up arrow", "up"},
    {"down arrow", "down"},
    {"left arrow", "left"},
    {"right arrow", "right"},
    {"arrow up", "up"},
    {"arrow down", "down"},
    {"arrow left", "left"},
    {"arrow right", "right"},
    {"home", "home"},
    {"end", "end"},
    {"command a", "command a"},
    {"command c", "command c"},
    {"command v", "command v"},
    {"command z", "command z"},
    {"command s", "command s"},
    {"command f", "command f"},
    {"command l", "command l"},
}};

// Spoken counts; one or two digits count too.
inline constexpr std::array<std::pair<std::string_view, int>, 11> COUNTS{{
    {"once", 1},
    {"twice", 2},
    {"two", 2},
    {"three", 3},
    {"four", 4},
    {"five", 5},
    {"six", 6},
    {"seven", 7},
    {"eight", 8},
    {"nine", 9},
    {"ten", 10},
}};

// Each may be followed by "in" or "out" ("type in", "write out").
inline constexpr std::array<std::string_view, 6> TYPE_VERBS{"type", "write", "enter", "input", "key in", "fill in"};

inline constexpr std::array<std::string_view, 13> FIELDS{
    "address bar", "url bar",    "location bar", "web address bar", "search bar", "search box", "search field",
    "text box",    "text field", "box",          "field",           "this field", "the page"};

// Spoken site name -> https address of its home page.
inline constexpr std::array<Entry, 20> SITES{{
    {"google", "https://www.google.com"},
    {"youtube", "https://www.youtube.com"},
    {"gmail", "https://mail.google.com"},
    {"google maps", "https://maps.google.com"},
    {"maps", "https://maps.google.com"},
    {"facebook", "https://www.facebook.com"},
    {"instagram", "https://www.instagram.com"},
    {"twitter", "https://x.com"},
    {"x", "https://x.com"},
    {"linkedin", "https://www.linkedin.com"},
    {"github", "https://github.com"},
    {"amazon", "https://www.amazon.com"},
    {"netflix", "https://www.netflix.com"},
    {"reddit", "https://www.reddit.com"},
    {"wikipedia", "https://www.wikipedia.org"},
    {"chatgpt", "https://chatgpt.com"},
    {"whatsapp", "https://web.whatsapp.com"},
    {"outlook", "https://outlook.live.com"},
    {"yahoo", "https://www.yahoo.com"},
    {"bing", "https://www.bing.com"},
}};

inline constexpr std::string_view kFacebookLoginUrl = "https://www.facebook.com/login/";

// Folders whose top level holds installed apps, in scan order; "~" is the
// user's home folder.
inline constexpr std::array<std::string_view, 5> APP_FOLDERS{"/Applications", "/Applications/Utilities",
                                                             "/System/Applications", "/System/Applications/Utilities",
                                                             "~/Applications"};

// The user folders `open_folder` can open.
inline constexpr std::array<std::string_view, 10> FOLDERS{
    "applications", "desktop", "documents", "downloads", "home", "movies", "music", "pictures", "public", "templates"};

}  // namespace zivo::mac_actions
