/*
 * Finds the earliest whole-word match from a fixed table, whatever the order of the table.
 */
#include "checks/source_words/mac_words.h"

#include <array>

namespace zivo::checks {

namespace {

// Keep the count equal to the entries: a spare slot would be an empty word, which find() meets at
// position 0 of any text.
constexpr std::array<std::string_view, 10> kMacWords = {
    "macOS", "Safari", "Finder", "TextEdit", "Keychain", "the Dock", "launchd", "iPhone", "iPad", "Mac",
};

// Bytes of a multi-byte UTF-8 character (a curly apostrophe, say) end a word.
bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool standsAlone(std::string_view text, std::size_t at, std::size_t length) {
    const bool startsWord = at == 0 || !isWordByte(text[at - 1]);
    const bool endsWord = at + length == text.size() || !isWordByte(text[at + length]);
    return startsWord && endsWord;
}

}  // namespace

std::optional<std::string_view> macWordIn(std::string_view text) {
    std::optional<std::string_view> first;
    std::size_t firstAt = std::string_view::npos;
    for (const std::string_view word : kMacWords) {
        // Only places before the best match so far are searched. In "Open Safari on this Mac",
        // Safari is found at 5, so Mac at 20 is never tested.
        for (std::size_t at = text.find(word); at != std::string_view::npos && at < firstAt;
             at = text.find(word, at + 1)) {
            if (standsAlone(text, at, word.size())) {
                // The result views the table's literal, not `text`, so it outlives the caller's
                // string.
                first = word;
                firstAt = at;
                break;
            }
        }
    }
    return first;
}

}  // namespace zivo::checks
