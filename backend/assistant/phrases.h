// Fixed phrases and openings the local rules recognise. Every test runs on
// the text as given and ignores case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/regex.h"

namespace zivo::assistant {

// The rules' patterns ignore case, and "." spans line breaks because note
// contents may.
inline constexpr unsigned kRuleFlags = text::Regex::IgnoreCase | text::Regex::DotAll;

// Whole-text phrase lists (the text already lower-cased and trimmed).
bool is_cancel(std::string_view lower);
bool is_help_request(std::string_view lower);
bool is_greeting(std::string_view lower);
bool is_helper_request(std::string_view lower);
bool is_thanks(std::string_view lower);
bool is_note_list(std::string_view lower);
bool is_device_status(std::string_view lower);

// The typing verbs of the Mac parser, as a pattern fragment without anchors.
const std::string& typing_verbs();
// "type hello", "write down..." : a typing verb followed by a blank at the start.
bool opens_with_typing_verb(std::string_view text);

// Saving a note: the opening and the content after it, lead-in dropped.
// Answers nothing when the text does not open as a note.
std::optional<std::string> note_content(std::string_view text);
bool opens_as_note(std::string_view text);

// A note or a reminder (the planner takes several-step ones directly).
bool opens_as_note_or_reminder(std::string_view text);
// "find my notes", "read the note"...
bool opens_as_notes_lookup(std::string_view text);
// "open Safari and search cats": one web search, never split.
bool is_open_and_search(std::string_view text);

}  // namespace zivo::assistant
