// The closed value lists of the planner's tools.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace zivo::planner {

// Keyboard shortcuts the model may press, as key phrases.
inline constexpr std::array<std::string_view, 28> KEYS{"command a",
                                                       "command c",
                                                       "command f",
                                                       "command h",
                                                       "command l",
                                                       "command left bracket",
                                                       "command minus",
                                                       "command n",
                                                       "command plus",
                                                       "command r",
                                                       "command right bracket",
                                                       "command s",
                                                       "command shift t",
                                                       "command shift z",
                                                       "command t",
                                                       "command v",
                                                       "command w",
                                                       "command z",
                                                       "command zero",
                                                       "control command f",
                                                       "control shift tab",
                                                       "control tab",
                                                       "enter",
                                                       "escape",
                                                       "page down",
                                                       "page up",
                                                       "return",
                                                       "tab"};

// Browser action -> its key phrase.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 13> BROWSER_ACTIONS{{
    {"new_tab", "command t"},
    {"close_tab", "command w"},
    {"next_tab", "control tab"},
    {"previous_tab", "control shift tab"},
    {"reload", "command r"},
    {"back", "command left bracket"},
    {"forward", "command right bracket"},
    {"reopen_closed_tab", "command shift t"},
    {"new_window", "command n"},
    {"scroll_down", "page down"},
    {"scroll_up", "page up"},
    {"find_on_page", "command f"},
    {"address_bar", "command l"},
}};

// The app settings the model may change; `voice` takes female or male, the
// others on or off.
inline constexpr std::array<std::string_view, 6> SETTINGS{"hands_free",    "launch_at_login", "private_speech",
                                                          "speak_replies", "voice",           "voice_wave"};

// How often a reminder repeats. There is no value for "once": the tasks_add schema passes this
// list to choiceSchema with null allowed, and null has that meaning. The size is written out, as
// in the lists above, and must change with the values. A surplus value does not compile, but a
// size larger than the list does, and fills the rest with empty strings that would then be offered
// to the model as choices. A renamed value changes what the model may send, so whatever reads the
// "repeat" argument has to accept the new spelling.
inline constexpr std::array<std::string_view, 5> REPEATS{"daily", "weekdays", "weekly", "monthly", "yearly"};

}  // namespace zivo::planner
