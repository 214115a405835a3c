/*
 * Strips the words around a command with anchored patterns. clean removes the wake phrase first,
 * since fillers and polite openings are matched only at the very start, then those openings, and
 * the tail last. The tail needs the most care: in a note, a task or typed text a word like
 * "please" may belong to the content, so there it stays.
 */
#include "backend/assistant/cleaning.h"

#include "backend/assistant/phrases.h"
#include "backend/mac_actions/key_presses.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

// The assistant's name and the forms speech recognition tends to hear for it.
constexpr const char* kWakeNames = R"((?:zivo|zeevo|zevo|zivoh|zeevoh|zee[\s-]vo|sivo|ziwo))";

std::string dropStart(const text::Regex& p, const std::string& text) {
    auto m = p.matchAtStart(text);
    return m ? text.substr(m->end()) : text;
}

// Matches the whole text, so "type enter" counts but "type enter the room" does not. This lets the
// tail come off a key press although "type" otherwise opens free text.
bool isBareKeyCommand(std::string_view head) {
    static const text::Regex p(R"(^(?:(?:(?:press|hit|tap|push|use)\s+)?(?:the\s+)?)" + mac_actions::keyNamePattern() +
                                   R"((?:\s+key)?|type\s+(?:the\s+)?(?:enter|return|tab)(?:\s+key)?)$)",
                               text::Regex::Phrase);
    return p.fullMatch(head).has_value();
}

bool opensAsFreeText(std::string_view head) {
    static const text::Regex p(
        R"(^(?:remind\s+me|(?:add|create|make|new|set|enter|write)\s+(?:a\s+)?(?:task|todo|to-do|reminder))" +
            std::string("|") + typingVerbs() + R"(\s))",
        text::Regex::Phrase);
    return opensAsNote(head) || p.matchAtStart(head).has_value();
}

// Searches anywhere, not only at the start, so "open Safari and search for cats now" keeps its
// "now".
bool holdsPayloadWord(std::string_view head) {
    static const text::Regex p(R"(\b(?:)" + typingVerbs() + R"(|search|look\s+up|google|find|note|remember|remind)\b)",
                               text::Regex::Phrase);
    return p.search(head).has_value();
}

std::string dropPoliteTail(const std::string& text) {
    static const text::Regex tail(R"([\s,]+(please|for\s+me|now|thanks|thank\s+you)[\s.!?]*$)", text::Regex::Phrase);
    static const text::Regex rightBefore(R"(\bright$)", text::Regex::Phrase);
    // Only one ending comes off: "open Safari now please" becomes "open Safari now".
    auto m = tail.search(text);
    if (!m) return text;
    std::string head = text.substr(0, m->begin());
    // "which apps are running right now": "now" is part of the question there.
    if (text::lower(m->str(1)) == "now" && rightBefore.search(head)) return text;
    if (isBareKeyCommand(head) || (!opensAsFreeText(head) && !holdsPayloadWord(head))) return head;
    return text;
}

}  // namespace

std::string stripWake(std::string_view text) {
    // The word boundary keeps longer words that merely begin with the name. Text that is only the
    // wake phrase becomes empty.
    static const text::Regex wake(
        std::string(R"(^(?:(?:(?:hi|hey|hello)\s+)?)") + kWakeNames + R"(|h(?:i|ey)\s+google)\b[\s,!.:;-]*)",
        text::Regex::Phrase);
    std::string t = text::strip(text);
    if (auto m = wake.matchAtStart(t)) t = t.substr(m->end());
    return text::strip(t);
}

std::string clean(std::string_view text) {
    static const text::Regex fillers(
        R"(^(?:(?:ok|okay|alright|all\s+right|now|so|and\s+then|and|then)[\s,]+|(?:great|good|cool|perfect),\s*)+)",
        text::Regex::Phrase);
    static const text::Regex polite(
        R"(^(?:(?:(?:can|could|would|will)\s+you(?:\s+please)?|please|go\s+ahead\s+and|kindly|let['’]?s|i(?:['’]d|\s+would)?\s+(?:want|need|like)(?:\s+you)?\s+to)\s+)+)",
        text::Regex::Phrase);
    std::string t = stripWake(text);
    // The second round catches alternating openings: "ok please so can you open Safari" loses "ok"
    // and "please" first, then "so" and "can you".
    for (int round = 0; round < 2; ++round) {
        t = dropStart(fillers, t);
        t = dropStart(polite, t);
        t = text::strip(t);
    }
    return text::strip(dropPoliteTail(t));
}

}  // namespace zivo::assistant
