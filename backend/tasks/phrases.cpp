/*
 * Recognises spoken add, list and done requests with regular expressions and returns the words
 * they capture. The pattern strings are compiled on first use into function-local statics, so
 * later calls reuse the compiled form. Add and done patterns are tried in table order and the
 * first match decides. List and done requests lose trailing blanks and punctuation first, because
 * their patterns run to the end of the text, while add requests are matched as given.
 */
#include "backend/tasks/phrases.h"

#include "backend/text/regex.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace zivo::tasks {

// Group 1 of each pattern is the reminder text that addText returns. In the second, a separator, a
// blank or the end must follow the noun, so "make a taskforce" is no add request.
const char* const ADD[3] = {
    // remind me [to|that|about] <text>; the text may be empty ("remind me"),
    // which asks the user what the reminder should say.
    R"(^remind\s+me\b(?:\s+(?:to|that|about)\b)?\s*(.*)$)",
    // add|create|... [a] task|todo|to-do|reminder, then ":" "," "-" or blanks
    // with an optional "to", then the text.
    R"(^(?:add|create|make|new|set|enter|write)\s+(?:a\s+)?(?:task|todo|to-do|reminder))"
    R"((?:\s*[:,-]\s*|\s+(?:to\s+)?|$)(.*)$)",
    // add|put <text> to|on [my] list ... as the end of the request. Dictation
    // often ends a sentence with a full stop, so trailing ? . ! are allowed.
    R"(^(?:add|put)\s+(.+?)\s+(?:to|on)\s+(?:my\s+)?)"
    R"((?:list|todo\s+list|to-do\s+list|tasks|task\s+list)[\s.!?]*$)",
};

// The outer ^(?: and )$ hold the whole request to one alternative, so "what is the list of apps"
// does not match.
const char* const LIST = R"(^(?:)"
                         R"(what(?:['’]s|\s+is|\s+do\s+i\s+have)?\s+on\s+my\s+(?:list|todo\s+list|to-do\s+list|tasks))"
                         R"((?:\s+for)?(?:\s+today)?)"
                         R"(|(?:list|show|read|tell\s+me)(?:\s+me)?(?:\s+all)?(?:\s+my)?\s+)"
                         R"((?:tasks|todos|to-dos|list|reminders)(?:\s+for)?(?:\s+today)?)"
                         R"(|what\s+are\s+my\s+(?:tasks|todos|to-dos|reminders)(?:\s+for)?(?:\s+today)?)"
                         R"(|what\s+do\s+i\s+have(?:\s+to\s+do)?\s+today)"
                         R"(|(?:my\s+)?tasks(?:\s+for)?\s+today)"
                         R"(|my\s+(?:tasks|todos|to-dos|reminders))"
                         R"()$)";

// Group 1 is the reminder's name. It is lazy in the first pattern so that "mark milk as done"
// gives "milk"; a greedy group would take "milk as". That pattern also comes before "check off",
// which would keep "as done" in the name.
const char* const DONE[4] = {
    R"(^(?:mark|tick|check)\s+(?:off\s+)?(.+?)\s+(?:as\s+)?(?:done|complete|completed|finished)$)",
    R"(^(?:check|tick|cross)\s+off\s+(.+)$)",
    R"(^(?:complete|finish)\s+(?:the\s+)?(?:task\s+)?(.+)$)",
    R"(^(?:(?:i|i['’]ve|i\s+have)\s+)?(?:finished|done\s+with|completed)\s+(?:the\s+)?(?:task\s+)?(.+)$)",
};

// It has no anchors and no capturing group, so a pattern that embeds it keeps its own group
// numbers.
const char* const NUMBERS =
    R"((?:[0-9]{1,3}|an|a|one|two|three|four|five|six|seven|eight|nine|ten|fifteen|twenty|thirty)"
    R"(|forty[ -]five|forty|fifty|sixty))";

namespace {

// i is not checked and must be below 3.
const text::Regex& addPattern(size_t i) {
    static const text::Regex patterns[3] = {text::Regex(ADD[0], text::Regex::Phrase),
                                            text::Regex(ADD[1], text::Regex::Phrase),
                                            text::Regex(ADD[2], text::Regex::Phrase)};
    return patterns[i];
}

const text::Regex& donePattern(size_t i) {
    static const text::Regex patterns[4] = {
        text::Regex(DONE[0], text::Regex::Phrase), text::Regex(DONE[1], text::Regex::Phrase),
        text::Regex(DONE[2], text::Regex::Phrase), text::Regex(DONE[3], text::Regex::Phrase)};
    return patterns[i];
}

std::string_view withoutTrailingPunctuation(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative char values, which bytes of UTF-8
    // text can be.
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '?' ||
                             text.back() == '.' || text.back() == '!'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> addText(std::string_view text) {
    for (size_t i = 0; i < 3; ++i) {
        if (const auto m = addPattern(i).search(text)) return std::string(m->str(1));
    }
    return std::nullopt;
}

// An empty capture still counts: "remind me" gives an empty string, not nullopt.
bool isAdd(std::string_view text) {
    return addText(text).has_value();
}

bool isList(std::string_view text) {
    static const text::Regex pattern(LIST, text::Regex::Phrase);
    return pattern.search(withoutTrailingPunctuation(text)).has_value();
}

std::optional<std::string> doneName(std::string_view text) {
    // Without this, "mark milk as done." would miss the first pattern, which needs "done" at the
    // very end.
    const std::string_view trimmed = withoutTrailingPunctuation(text);
    for (size_t i = 0; i < 4; ++i) {
        if (const auto m = donePattern(i).search(trimmed)) return std::string(m->str(1));
    }
    return std::nullopt;
}

bool isDone(std::string_view text) {
    return doneName(text).has_value();
}

std::optional<int> amountValue(std::string_view amount) {
    std::string word(amount);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
        // Also keeps std::stoi within int: "045" gives 45 and "1000" gives nothing.
        if (word.size() > 3) return std::nullopt;
        return std::stoi(word);
    }
    static const std::pair<const char*, int> words[] = {
        {"a", 1},      {"an", 1},          {"one", 1},         {"two", 2},     {"three", 3},
        {"four", 4},   {"five", 5},        {"six", 6},         {"seven", 7},   {"eight", 8},
        {"nine", 9},   {"ten", 10},        {"fifteen", 15},    {"twenty", 20}, {"thirty", 30},
        {"forty", 40}, {"forty five", 45}, {"forty-five", 45}, {"fifty", 50},  {"sixty", 60},
    };
    for (const auto& [name, value] : words) {
        if (word == name) return value;
    }
    return std::nullopt;
}

}  // namespace zivo::tasks
