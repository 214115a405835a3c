/*
 * Converts between UTF-8 and code points and does the counting, cutting and checking that depend
 * on character borders. validSequenceLength() alone decides what is well formed;
 * forEachCodePoint() steps through text with it and drives length(), cut() and decodeUtf8(), so
 * these agree on how many characters malformed text has. Encoding goes through appendUtf8(), which
 * replaces what UTF-8 cannot hold.
 */
#include "backend/text/utf8.h"

namespace zivo::text {
namespace {

// Length in bytes of the valid character starting at `pos`, or 0 when the
// bytes there are not valid UTF-8 (overlong forms and surrogates included).
std::size_t validSequenceLength(std::string_view s, std::size_t pos, char32_t* out) {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and fail the
    // range checks.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    }
    // `n` is the length the first byte announces, `cp` starts with its payload bits, and `min` is
    // the smallest value that needs `n` bytes.
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // The text ends in the middle of the character.
    if (pos + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The first byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 a surrogate,
    // and F4 90 80 80 lies past the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    *out = cp;
    return n;
}

// Calls visit(codePoint, byteOffset, byteLength) for each character;
// an invalid byte is one U+FFFD character of length 1. Stops when visit
// returns false.
template <typename Visit>
void forEachCodePoint(std::string_view s, Visit visit) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = 0;
        std::size_t n = validSequenceLength(s, pos, &cp);
        if (n == 0) {
            cp = kReplacementCharacter;
            // Skips one byte only, so a valid character right after a bad byte is still found. A
            // cut-off E2 82 therefore counts as two characters.
            n = 1;
        }
        if (!visit(cp, pos, n)) return;
        pos += n;
    }
}

}  // namespace

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t, std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string cut(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    std::size_t seen = 0;
    forEachCodePoint(text, [&](char32_t, std::size_t offset, std::size_t n) {
        // Tested before counting, so a count of 0 keeps nothing.
        if (seen == count) return false;
        ++seen;
        end = offset + n;
        return true;
    });
    // Copies the original bytes, so invalid ones are kept rather than repaired.
    return std::string(text.substr(0, end));
}

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t n = validSequenceLength(text, pos, &cp);
        // A U+FFFD properly encoded in the text is valid; only a zero length means bad bytes.
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    return encodeUtf8(decodeUtf8(text));
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // No text has more characters than bytes, so this is enough room.
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t cp, std::size_t, std::size_t) {
        out.push_back(cp);
        return true;
    });
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Keeps the output valid UTF-8 for any value passed in.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits 3 go into the first byte, the lower six, 0x29, into
        // the second.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view codePoints) {
    std::string out;
    // Exact for ASCII only; the string grows when characters need more bytes.
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

}  // namespace zivo::text
