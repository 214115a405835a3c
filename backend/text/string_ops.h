#pragma once
// Strip, split, join and replace on UTF-8 text, with Unicode whitespace:
// the characters a user can type or dictate between words (tab, line breaks,
// no-break space, ideographic space, ...), not just ASCII blanks.

#include <string>
#include <string_view>
#include <vector>

namespace zivo::text {

// Unicode whitespace: the separators (Zs), line and paragraph separators,
// and the ASCII/C1 control characters that act as blanks or line breaks.
bool isSpace(char32_t codePoint);

// Without arguments these remove whitespace; with `chars` they remove any of
// the characters in `chars` (a UTF-8 set, e.g. ".!?" or the quote marks).
std::string strip(std::string_view text);
std::string strip(std::string_view text, std::string_view chars);
std::string stripLeft(std::string_view text);
std::string stripLeft(std::string_view text, std::string_view chars);
std::string stripRight(std::string_view text);
std::string stripRight(std::string_view text, std::string_view chars);

// Whitespace and the characters in `chars` together, however they alternate:
// "open safari ? !" loses " ? !", which stripping one set after the other
// would not.
std::string stripSpacesAnd(std::string_view text, std::string_view chars);
std::string stripRightSpacesAnd(std::string_view text, std::string_view chars);

// Words separated by runs of whitespace; no empty words.
std::vector<std::string> split(std::string_view text);

std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Runs of whitespace become one blank, and the ends are stripped.
std::string collapseSpaces(std::string_view text);

// Every non-overlapping `from` (left to right) replaced by `to`. An empty
// `from` leaves the text unchanged.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace zivo::text
