/*
 * Builds a mailto link whose address, subject and body are percent-encoded, so none of them can
 * break the link apart.
 */
#include "backend/mail/mailto_link.h"

namespace zivo::mail {
namespace {

std::string percentEncoded(std::string_view text, std::string_view alsoPlain = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Bytes are read as unsigned so that the shift stays within 0 to 15: the two bytes of "é" in
    // UTF-8 become %C3%A9.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || alsoPlain.find(static_cast<char>(c)) != alsoPlain.npos;
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

}  // namespace

std::string mailtoLink(std::string_view to, std::string_view subject, std::string_view body) {
    // "@" stays plain only in the address. An "&" in the subject becomes %26 and cannot start
    // another field.
    return "mailto:" + percentEncoded(to, "@") + "?subject=" + percentEncoded(subject) +
           "&body=" + percentEncoded(body);
}

}  // namespace zivo::mail
