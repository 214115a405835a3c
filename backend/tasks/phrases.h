#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::tasks {

// The spoken forms of reminder commands. Each table is one case-insensitive
// pattern; the local rules read LIST and DONE too, to decide whether a request
// is a reminder command at all.
extern const char* const ADD[3];
extern const char* const LIST;
extern const char* const DONE[4];
// An amount: one to three digits or a number word (see amountValue).
extern const char* const NUMBERS;

// The reminder text after the first add phrase that matches, or nothing.
std::optional<std::string> addText(std::string_view text);
bool isAdd(std::string_view text);

// Whether the text, without trailing blanks, ? . and !, asks for the list.
bool isList(std::string_view text);

// The words naming the reminder of a done command (as said, not yet trimmed
// of punctuation), or nothing when the text is no done command.
std::optional<std::string> doneName(std::string_view text);
bool isDone(std::string_view text);

// The value of an amount matched by NUMBERS; nothing for anything else.
std::optional<int> amountValue(std::string_view amount);

}  // namespace zivo::tasks
