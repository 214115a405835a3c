/*
 * Removes markdown marks, then addresses; spaces are collapsed last because a removed address
 * leaves blanks on both sides.
 */
#include "backend/speech/speakable.h"

#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::speech {

std::string speakable(std::string_view text) {
    static const text::Regex marks(R"([*#`_]+)");
    static const text::Regex address(R"(https?://\S*)");
    return text::collapseSpaces(address.substitute(marks.substitute(text, ""), ""));
}

}  // namespace zivo::speech
