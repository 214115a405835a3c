#pragma once
// UTF-8 text measured in code points. Every "at most N characters" and
// "cut to N" in the backend counts code points, never bytes.
//
// Bytes that are not valid UTF-8 (text from disk or mail) never throw: each
// such byte counts as one character and decodes to U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace zivo::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Number of code points.
std::size_t length(std::string_view text);

// The first `count` code points (all of `text` when it is shorter). Never
// splits a multi-byte character.
std::string cut(std::string_view text, std::size_t count);

bool isValidUtf8(std::string_view text);

// `text` with every invalid byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace zivo::text
