#pragma once
// Parts shared by the parser's rule groups: pattern fragments built from
// the tables, and small text clean-ups. Internal to this module.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/mac_actions/mac_action.h"
#include "backend/text/regex.h"

namespace zivo::mac_actions::detail {

// An app name as spoken: a letter, digit or underscore, then at most 79
// letters, digits, underscores, blanks or . + & ( ) -.
inline constexpr std::string_view kAppNameShape = R"([\w][\w .+&()\-]{0,79})";

bool hasAppNameShape(std::string_view text);

// "(?:a|b c|...)" of the phrases, longest first, blanks matching any run of
// whitespace.
std::string alternation(std::vector<std::string_view> phrases);

// Lower case with runs of whitespace made one blank, for table look-ups.
std::string phraseKey(std::string_view text);

// The browser a context app stands for (its spoken name or one of the
// browsers), or nothing when the context is no browser.
std::optional<std::string> browserOf(const std::optional<std::string>& context);
std::string browserOrSafari(const std::optional<std::string>& context);

bool isAddressField(std::string_view field);

// "'s" or "’s" at the end of a word becomes "s" ("Eric's" -> "Erics").
std::string dropPossessive(std::string_view text);

// A request pattern: case-insensitive, "." also across line breaks (typed
// text may span lines). Keep the result in a static: compiled once.
text::Regex phrase(std::string_view pattern);

MacAction actionWithApp(MacActionKind kind, std::string appName);
ParseResult answer(std::string reply);
ParseResult answer(std::string reply, MacAction action);

}  // namespace zivo::mac_actions::detail
