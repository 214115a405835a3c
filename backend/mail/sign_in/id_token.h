#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::mail {

// The `email` of an ID token's payload, read without checking the signature:
// the token comes straight from the token endpoint over TLS. Nothing when the
// token cannot be read, `email_verified` is false or the value does not look
// like an address.
std::optional<std::string> idTokenEmail(std::string_view idToken);

// Whether the text looks like one mail address: 1 to 100 characters other
// than "@", white space, double quote, "<" and ">", then "@" and 1 to 150 such
// characters.
bool looksLikeAddress(std::string_view text);

}  // namespace zivo::mail
