/*
 * Tells what kind of request a text is by comparing it with fixed lists or matching a pattern at
 * its start. The list tests need the whole text to equal an entry, so one extra word or a final
 * full stop makes them fail. The pattern tests look at the opening words, and noteContent also
 * hands back what follows them. The patterns are function statics, built on first use and kept.
 */
#include "backend/assistant/phrases.h"

#include <array>

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& list, std::string_view lower) {
    for (auto p : list)
        if (p == lower) return true;
    return false;
}

// The size is part of each list's type. Raise it with each added phrase: too small does not
// compile, and too large leaves empty entries that would match an empty text.
constexpr std::array<std::string_view, 4> kCancel{"cancel", "never mind", "nevermind", "stop"};
constexpr std::array<std::string_view, 18> kHelp{"help",
                                                 "what can you do",
                                                 "what can you do for me",
                                                 "what can i say",
                                                 "what do you support",
                                                 "commands",
                                                 "show commands",
                                                 "list commands",
                                                 "list all commands",
                                                 "all commands",
                                                 "what are your commands",
                                                 "full command list",
                                                 "full support",
                                                 "read full support",
                                                 "read the full support",
                                                 "read your full support",
                                                 "full list",
                                                 "read the full list"};
constexpr std::array<std::string_view, 7> kGreetings{"hi",           "hello",          "hey",         "how are you",
                                                     "good morning", "good afternoon", "good evening"};
constexpr std::array<std::string_view, 10> kHelpers{"list helpers",
                                                    "list your helpers",
                                                    "show helpers",
                                                    "what helpers do you have",
                                                    "who are your helpers",
                                                    "list agents",
                                                    "what agents do you have",
                                                    "helper status",
                                                    "agent status",
                                                    "helpers status"};
constexpr std::array<std::string_view, 2> kThanks{"thank you", "thanks"};
constexpr std::array<std::string_view, 6> kNoteList{"list notes",    "list my notes",     "show notes",
                                                    "show my notes", "what are my notes", "what notes do i have"};
constexpr std::array<std::string_view, 4> kDeviceStatus{"device status", "list devices", "show devices",
                                                        "what devices do i have"};

// The word boundaries keep “notebook” and “remembering” from opening a note. The groups do not
// capture, so the content stays group 1 in noteContent.
const std::string kNoteOpening =
    R"((?:(?:make|take|create|write|save|add)\s+(?:a\s+)?note\b|write\s+down\b|jot\s+down\b|note\b|remember\b))";

}  // namespace

bool isCancel(std::string_view lower) {
    return oneOf(kCancel, lower);
}
bool isHelpRequest(std::string_view lower) {
    return oneOf(kHelp, lower);
}
bool isGreeting(std::string_view lower) {
    return oneOf(kGreetings, lower);
}
bool isHelperRequest(std::string_view lower) {
    return oneOf(kHelpers, lower);
}
bool isThanks(std::string_view lower) {
    return oneOf(kThanks, lower);
}
bool isNoteList(std::string_view lower) {
    return oneOf(kNoteList, lower);
}
bool isDeviceStatus(std::string_view lower) {
    return oneOf(kDeviceStatus, lower);
}

// The verbs sit in one group, so an anchor put in front applies to the whole alternation and not
// just to “type”. “in” or “out” may follow, as in “type in” or “write out”.
const std::string& typingVerbs() {
    static const std::string verbs = R"((?:type|write|enter|input|key\s+in|fill\s+in)(?:\s+(?:in|out))?)";
    return verbs;
}

bool opensWithTypingVerb(std::string_view text) {
    static const text::Regex p("^" + typingVerbs() + R"(\s)", text::Regex::Phrase);
    return p.matchAtStart(text).has_value();
}

// “Make a note: that says buy milk” loses its opening and colon, then the lead-in “that says”, and
// gives “buy milk”. A bare “note” gives an empty string, not nothing, so callers can tell a note
// without content from a text that is no note.
std::optional<std::string> noteContent(std::string_view text) {
    static const text::Regex opening("^" + kNoteOpening + R"((?:\s*[:,-]\s*|\s+)?(.*)$)", text::Regex::Phrase);
    // Longer lead-ins come before their own beginnings; with “that” first, “that says buy milk”
    // would keep “says”. The blank required at the end leaves “to-do list” whole.
    static const text::Regex leadIn(R"(^(?:that\s+says|which\s+says|that\s+reads|saying|says|to\s+say|that|to)\s+)",
                                    text::Regex::Phrase);
    auto m = opening.fullMatch(text);
    if (!m) return std::nullopt;
    std::string content = m->str(1);
    if (auto l = leadIn.matchAtStart(content)) content = content.substr(l->end());
    return text::strip(content);
}

bool opensAsNote(std::string_view text) {
    return noteContent(text).has_value();
}

// Narrower than noteContent for notes: “write down” and “jot down” do not count here.
bool opensAsNoteOrReminder(std::string_view text) {
    static const text::Regex p(
        R"(^(?:(?:make|take|create|write|save|add)\s+(?:a\s+)?note|note|remember|remind\s+me|(?:add|create|make|new)\s+(?:a\s+)?(?:task|todo|to-do|reminder))\b)",
        text::Regex::Phrase);
    return p.matchAtStart(text).has_value();
}

bool opensAsNotesLookup(std::string_view text) {
    static const text::Regex p(R"(^(?:find|search\s+for|search|show|read\s+out|read)\s+(?:(?:my|the)\s+)?notes?\b)",
                               text::Regex::Phrase);
    return p.matchAtStart(text).has_value();
}

// The lookahead refuses a text with a later “and” or “then”, so “open Safari and search cats and
// mute” can still be split into steps.
bool isOpenAndSearch(std::string_view text) {
    static const text::Regex p(
        R"(^(?:open|launch)\s+(?:safari|google|(?:the\s+)?browser)\s+and\s+(?:search|browse|google)\b(?!.*\b(?:and|then)\b))",
        text::Regex::Phrase);
    return p.matchAtStart(text).has_value();
}

}  // namespace zivo::assistant
