#include "app/documents/document_salvage.h"

#include <optional>
#include <string>

namespace zivo::documents {
namespace {

constexpr auto npos = std::string_view::npos;

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipSpaceAndCommas(std::string_view text, size_t at) {
    while (at < text.size() && (space(text[at]) || text[at] == ',')) ++at;
    return at;
}

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && space(text[at])) ++at;
    return at;
}

// One past the end of the string that opens at `at`, or npos when the text ends first.
size_t stringEnd(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return npos;
}

// One past the end of the value that starts at `at`, or npos when the text
// ends first. Brackets are only counted, so a damaged value still ends where
// its brackets close and is then refused by the parser.
size_t valueEnd(std::string_view text, size_t at) {
    if (at >= text.size()) return npos;
    const char first = text[at];
    if (first == '"') return stringEnd(text, at);
    if (first == '{' || first == '[') {
        int depth = 0;
        for (size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = stringEnd(text, i);
                if (i == npos) return npos;
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return npos;
    }
    // A number, a literal or stray bytes: up to the next delimiter. One that
    // runs to the end of the text may have been cut.
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == ']' || c == '}' || c == '"' || space(c)) return i == at ? i + 1 : i;
    }
    return npos;
}

std::optional<Json> parsed(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The elements of the array whose contents start at `at` that parse on their own.
Json wholeElements(std::string_view text, size_t at) {
    Json elements = Json::array();
    for (at = skipSpaceAndCommas(text, at); at < text.size() && text[at] != ']'; at = skipSpaceAndCommas(text, at)) {
        const size_t end = valueEnd(text, at);
        if (end == npos) break;
        if (auto element = parsed(text.substr(at, end - at))) elements.push_back(std::move(*element));
        at = end;
    }
    return elements;
}

// The members of the object whose contents start at `at` whose values parse
// on their own; `reminders` and `settings` at the top are salvaged inside.
Json wholeMembers(std::string_view text, size_t at, bool top) {
    Json members = Json::object();
    for (at = skipSpaceAndCommas(text, at); at < text.size() && text[at] != '}'; at = skipSpaceAndCommas(text, at)) {
        const size_t keyEnd = valueEnd(text, at);
        if (keyEnd == npos) break;
        const std::optional<Json> key = text[at] == '"' ? parsed(text.substr(at, keyEnd - at)) : std::nullopt;
        at = skipSpace(text, keyEnd);
        if (!key || !key->is_string() || at >= text.size() || text[at] != ':') continue;
        at = skipSpace(text, at + 1);
        const size_t end = valueEnd(text, at);
        const std::string name = key->get<std::string>();
        std::optional<Json> value = end == npos ? std::nullopt : parsed(text.substr(at, end - at));
        if (!value && top && at < text.size()) {
            if (name == "reminders" && text[at] == '[') value = wholeElements(text, at + 1);
            if (name == "settings" && text[at] == '{') value = wholeMembers(text, at + 1, false);
        }
        if (value) members[name] = std::move(*value);
        if (end == npos) break;
        at = end;
    }
    return members;
}

}  // namespace

Json salvageDocument(std::string_view text) {
    const size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '{') return Json::object();
    return wholeMembers(text, at + 1, true);
}

}  // namespace zivo::documents
