/*
 * Encodes text for use inside links and form bodies. Both encoders keep the same unreserved bytes
 * and write others as % and two hex digits, but a space becomes %20 in percentEncode and + in a
 * form value.
 */
#include "backend/mail/message/form_encoding.h"

namespace zivo::mail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string formValue(std::string_view text) {
    std::string out;
    // The byte must be unsigned for the shift to give an index from 0 to 15: 0xC3 gives 12 and 3,
    // so "%C3".
    for (const unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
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

std::string percentEncode(std::string_view text, std::string_view alsoPlain) {
    std::string out;
    for (const unsigned char c : text) {
        if (unreserved(c) || alsoPlain.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even an empty first field leaves "=" in the output, so the separator before the second
        // is not lost.
        if (!out.empty()) out += '&';
        out += formValue(name) + "=" + formValue(value);
    }
    return out;
}

std::string pathSegment(std::string_view text) {
    return percentEncode(text);
}

}  // namespace zivo::mail
