#include "backend/text/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zivo::text {

std::string lower(std::string_view text) {
    // ASCII is by far the common case and needs no trip through UTF-16.
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    std::string out;
    if (ascii) {
        out.assign(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    // fromUTF8 turns invalid bytes into U+FFFD, so bad input cannot fail here.
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getRoot());
    u.toUTF8String(out);
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return lower(haystack).find(lower(needle)) != std::string::npos;
}

}  // namespace zivo::text
