#include "backend/mac_actions/key_presses.h"

#include <algorithm>

#include "backend/mac_actions/phrase_parts.h"
#include "backend/mac_actions/tables.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"

namespace zivo::mac_actions {
namespace {

std::string countPattern() {
    std::vector<std::string_view> words;
    for (const auto& [word, n] : COUNTS) words.push_back(word);
    return "(?:" + detail::alternation(words) + "|[0-9]{1,2})";
}

int countOf(const std::string& spoken) {
    const std::string word = text::lower(spoken);
    for (const auto& [w, n] : COUNTS) {
        if (w == word) return n;
    }
    return std::stoi(word);
}

}  // namespace

const std::string& keyNamePattern() {
    static const std::string pattern = [] {
        std::vector<std::string_view> names;
        for (const auto& [spoken, key] : KEY_NAMES) names.push_back(spoken);
        return detail::alternation(names);
    }();
    return pattern;
}

std::optional<ParseResult> parseKeys(std::string_view text, const std::optional<std::string>& contextApp) {
    static const auto re = detail::phrase(R"((?:(press|hit|tap|push|use|type)\s+)?(?:the\s+)?()" + keyNamePattern() +
                                          R"()(\s+key)?(?:\s+()" + countPattern() + R"()(?:\s+times)?)?(?:\s+in\s+()" +
                                          std::string(detail::kAppNameShape) + "))?");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string spokenKey = detail::phraseKey(m->str(2));
    // Case-insensitive matching also admits letters that lower-casing keeps
    // apart (the long s of "ſpace"); such a name is not in the table.
    const auto key = lookup(KEY_NAMES, spokenKey);
    if (!key) return std::nullopt;
    // After "type" most words are text to type ("type home"); only these keys,
    // or a key said with "key" or a count, are presses.
    if (text::lower(m->str(1)) == "type" && !m->matched(3) && !m->matched(4) && spokenKey != "enter" &&
        spokenKey != "return" && spokenKey != "tab") {
        return std::nullopt;
    }
    const int count = m->matched(4) ? std::min(countOf(m->str(4)), kMaxKeyPresses) : 1;
    // "press tab 0 times" presses nothing; answering "Pressing that key…"
    // with no key press would report a success that never happens.
    if (count < 1) return std::nullopt;

    std::optional<std::string> target = m->matched(5) ? std::optional(text::strip(m->str(5))) : contextApp;
    if (!target) return detail::answer("Which app? Open an app first, then tell me the key.");
    MacAction press = detail::actionWithApp(MacActionKind::Shortcut, *target);
    press.key = std::string(*key);
    if (count == 1) return detail::answer("Pressing that key…", press);
    ParseResult result = detail::answer("Pressing that key…");
    result.steps.assign(static_cast<std::size_t>(count), press);
    return result;
}

}  // namespace zivo::mac_actions
