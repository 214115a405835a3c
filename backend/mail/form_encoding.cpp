/*
 * Percent-encodes text byte by byte, for name=value pairs joined with "&" and for single path
 * segments; the two differ only in whether a space becomes "+" or "%20".
 */
#include "backend/mail/form_encoding.h"

namespace zivo::mail {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string encoded(std::string_view text, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so both halves of a byte above 127 index the table within 0 to 15: 0xC3 gives %C3.
    for (const unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even an empty first field leaves "=" behind, so the separator is not lost.
        if (!out.empty()) out += '&';
        out += encoded(name, true) + "=" + encoded(value, true);
    }
    return out;
}

std::string pathSegment(std::string_view text) {
    return encoded(text, false);
}

}  // namespace zivo::mail
