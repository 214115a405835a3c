// What the assistant answers when no rule took a request.
#pragma once

#include <string>
#include <string_view>

namespace zivo::assistant {

inline constexpr const char* kWhichApp = "Sorry, which app?";
inline constexpr const char* kNotUnderstood = "Sorry, I didn’t understand that.";
// Without a model: what works without one, and where its key goes.
inline constexpr const char* kNotUnderstoodWithoutModel =
    "Sorry, I didn’t understand that. Without an AI key I can open apps, folders and websites, take notes, set "
    "reminders and control the computer; say “help” for the whole list. To ask anything else, add your OpenAI key "
    "in Settings → API keys.";

// Whether a request (lower case) names or asks for an app: "open", "launch",
// "quit", "app", "program" and the like as a whole word.
bool namesAnApp(std::string_view low);

// The rules' own answer to a request none of them took: which app, when it
// names one, else that it was not understood.
std::string unmatchedRuleReply(std::string_view low);

}  // namespace zivo::assistant
