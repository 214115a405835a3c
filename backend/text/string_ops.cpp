/*
 * Trims, splits, joins and replaces in UTF-8 text. The strip functions all end in stripWhere(),
 * which decodes to code points so that a multi-byte character is kept or removed whole; they
 * differ only in the side and the test they hand it. split() decodes too and shares isSpace() with
 * them, while join() and replaceAll() work on the bytes as they are.
 */
#include "backend/text/string_ops.h"

#include <algorithm>

#include "backend/text/utf8.h"

namespace zivo::text {
namespace {

enum class Side { Left, Right, Both };

// Moves `begin` and `end` inwards while `remove` accepts the character there. If it accepts all of
// them, the first loop to run closes the range and the result is empty.
template <typename Pred>
std::string stripWhere(std::string_view text, Side side, Pred remove) {
    const std::u32string cps = decodeUtf8(text);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    if (side != Side::Right) {
        while (begin < end && remove(cps[begin])) ++begin;
    }
    if (side != Side::Left) {
        while (end > begin && remove(cps[end - 1])) --end;
    }
    // Untouched valid text is copied without encoding it again. Invalid text goes through the
    // encoder even when nothing was stripped, so its bad bytes come out as U+FFFD.
    if (begin == 0 && end == cps.size() && isValidUtf8(text)) return std::string(text);
    return encodeUtf8(std::u32string_view(cps).substr(begin, end - begin));
}

std::string stripSpaces(std::string_view text, Side side) {
    return stripWhere(text, side, isSpace);
}

std::string stripChars(std::string_view text, std::string_view chars, Side side, bool andSpaces = false) {
    const std::u32string set = decodeUtf8(chars);
    return stripWhere(text, side, [&](char32_t cp) {
        // One test for both sets lets blanks and listed characters alternate in any order.
        return (andSpaces && isSpace(cp)) || std::find(set.begin(), set.end(), cp) != set.end();
    });
}

}  // namespace

bool isSpace(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // The run of typographic spaces from U+2000 to U+200A; the zero-width space U+200B
            // just after it does not count.
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string strip(std::string_view text) {
    return stripSpaces(text, Side::Both);
}
std::string stripLeft(std::string_view text) {
    return stripSpaces(text, Side::Left);
}
std::string stripRight(std::string_view text) {
    return stripSpaces(text, Side::Right);
}

std::string strip(std::string_view text, std::string_view chars) {
    return stripChars(text, chars, Side::Both);
}
std::string stripLeft(std::string_view text, std::string_view chars) {
    return stripChars(text, chars, Side::Left);
}
std::string stripRight(std::string_view text, std::string_view chars) {
    return stripChars(text, chars, Side::Right);
}

std::string stripSpacesAnd(std::string_view text, std::string_view chars) {
    return stripChars(text, chars, Side::Both, true);
}
std::string stripRightSpacesAnd(std::string_view text, std::string_view chars) {
    return stripChars(text, chars, Side::Right, true);
}

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> words;
    std::u32string current;
    for (char32_t cp : decodeUtf8(text)) {
        if (isSpace(cp)) {
            // In a run of blanks only the first finds a word to store; the others, and leading
            // ones, find `current` empty.
            if (!current.empty()) words.push_back(encodeUtf8(current));
            current.clear();
        } else {
            current.push_back(cp);
        }
    }
    // The last word has no blank after it to store it.
    if (!current.empty()) words.push_back(encodeUtf8(current));
    return words;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string collapseSpaces(std::string_view text) {
    return join(split(text), " ");
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at `pos` again and again without moving on.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // Continues after the hit in the source, so inserted text is not searched: "aaa" with "aa"
        // to "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace zivo::text
