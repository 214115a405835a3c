// Fixed phrases and openings the local rules recognise. Every test runs on
// the text as given and ignores case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::assistant {

// Whole-text phrase lists (the text already lower-cased and trimmed).
bool isCancel(std::string_view lower);
bool isHelpRequest(std::string_view lower);
bool isGreeting(std::string_view lower);
bool isHelperRequest(std::string_view lower);
bool isThanks(std::string_view lower);
bool isNoteList(std::string_view lower);
bool isDeviceStatus(std::string_view lower);

// The typing verbs of the Mac parser, as a pattern fragment without anchors.
const std::string& typingVerbs();
// "type hello", "write down..." : a typing verb followed by a blank at the start.
bool opensWithTypingVerb(std::string_view text);

// Saving a note: the opening and the content after it, lead-in dropped.
// Answers nothing when the text does not open as a note.
std::optional<std::string> noteContent(std::string_view text);
bool opensAsNote(std::string_view text);

// A note or a reminder (the planner takes several-step ones directly).
bool opensAsNoteOrReminder(std::string_view text);
// "find my notes", "read the note"...
bool opensAsNotesLookup(std::string_view text);
// "open Safari and search cats": one web search, never split.
bool isOpenAndSearch(std::string_view text);

}  // namespace zivo::assistant
