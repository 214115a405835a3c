#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zivo::mail {

// HTML or text as readable text: scripts and styles dropped with their
// content, every other tag a blank, character references decoded, zero-width
// non-joiners and combining grapheme joiners removed, white space collapsed,
// trimmed and cut to `limit` characters.
std::string plainText(std::string_view html, std::size_t limit);

}  // namespace zivo::mail
