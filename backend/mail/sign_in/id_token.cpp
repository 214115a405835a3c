/*
 * Gets the signed-in mail address out of an ID token. The part between the first two dots is
 * decoded from base64url and parsed as JSON, and its claims are checked before the address is
 * accepted. A token that fails a step yields nothing, which leaves the caller free to ask for the
 * address another way.
 */
#include "backend/mail/sign_in/id_token.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

std::optional<std::string> base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    // Four characters carry three bytes, so a single left-over character holds 6 bits, too few for
    // a byte.
    if (standard.size() % 4 == 1) return std::nullopt;
    std::size_t padding = 0;
    while (standard.size() % 4 != 0) {
        standard += '=';
        ++padding;
    }
    // Six characters get two "=" and become eight; the buffer is then 7 bytes, the decoder reports
    // 6, and 6 - 2 leaves the 4 real ones.
    std::vector<unsigned char> out(standard.size() / 4 * 3 + 1);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                        static_cast<int>(standard.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the bytes the padding stands for as well.
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written) - padding);
}

}  // namespace

bool looksLikeAddress(std::string_view text) {
    static const text::Regex pattern(R"([^@\s"<>]{1,100}@[^@\s"<>]{1,150})");
    return pattern.fullMatch(text).has_value();
}

std::optional<std::string> idTokenEmail(std::string_view idToken) {
    const auto first = idToken.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = idToken.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto payload = base64UrlDecode(idToken.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    const auto claims = text::parseJson(*payload);
    if (!claims || !claims->is_object()) return std::nullopt;
    const auto verified = claims->find("email_verified");
    // The claim is understood as a boolean or as text; a token without it passes.
    if (verified != claims->end() &&
        ((verified->is_boolean() && !verified->get<bool>()) || (verified->is_string() && *verified == "false"))) {
        return std::nullopt;
    }
    const auto email = text::stringMember(*claims, "email");
    if (!email) return std::nullopt;
    const std::string address = text::strip(*email);
    if (!looksLikeAddress(address)) return std::nullopt;
    return address;
}

}  // namespace zivo::mail
