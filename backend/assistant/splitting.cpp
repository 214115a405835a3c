/*
 * Cuts a sentence at its first connector and then treats the remainder as a new sentence. Since
 * the remainder is judged afresh, a note, reminder or typing command later in the sentence gets
 * its own, stricter rules.
 */
#include "backend/assistant/splitting.h"

#include "backend/assistant/phrases.h"
#include "backend/tasks/phrases.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

// Notes and reminders keep their words whole: "remind me to buy milk and eggs".
bool neverSplit(const std::string& text) {
    return opensAsNoteOrReminder(text) || opensAsNote(text) || tasks::isAdd(text) || opensAsNotesLookup(text) ||
           tasks::doneName(text::stripRightSpacesAnd(text, "?.!")).has_value();
}

// Used while text is being typed, where "and" is mostly part of the text. A key verb ends the text
// anywhere, but "enter" or "return" must be the last word: "type hello and enter" splits, "type
// knock and enter quietly" stays whole.
const text::Regex& typingConnector() {
    static const text::Regex p(
        R"(,?\s*\b(?:and\s+then|then|after\s+that|and)\s+(?=(?:press|hit|tap|submit)\b|(?:enter|return)\s*$))",
        text::Regex::Phrase);
    return p;
}

const text::Regex& stepConnector() {
    static const text::Regex p(
        R"(,?\s*\b(?:and\s+then|then|after\s+that|and\s+also|and)\s+(?=(?:open|launch|start|go|take\s+me|navigate|visit|type|write|enter|press|hit|tap|search|look\s+up|google|close|quit|minimise|minimize|hide|switch|new\s+tab|reload|refresh|scroll|copy|paste|select|save|undo|redo|mute|unmute|set|turn|show|check|use|make|add|remind|note|bring|get)\b))",
        text::Regex::Phrase);
    return p;
}

}  // namespace

std::vector<std::string> splitSteps(std::string_view input) {
    const std::string text = text::stripSpacesAnd(input, ",.");
    if (text.empty()) return {};
    if (neverSplit(text)) return {text};
    const text::Regex& connector = opensWithTypingVerb(text) ? typingConnector() : stepConnector();
    // The verb is matched by lookahead and so stays in the remainder: "open Safari and then search
    // for cats" is cut into "open Safari" and "search for cats".
    auto m = connector.search(text);
    if (!m) return {text};
    std::vector<std::string> parts;
    std::string first = text::stripSpacesAnd(text.substr(0, m->begin()), ",.");
    // A sentence that begins with a connector, such as "then open Safari", leaves nothing in front
    // of it, and the empty part is dropped.
    if (!first.empty()) parts.push_back(std::move(first));
    for (auto& rest : splitSteps(std::string_view(text).substr(m->end()))) parts.push_back(std::move(rest));
    return parts;
}

}  // namespace zivo::assistant
