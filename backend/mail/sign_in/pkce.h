#pragma once

#include <string>
#include <string_view>

namespace zivo::mail {

// The proof key of one sign-in: the verifier stays here, the challenge goes
// to the sign-in page, so a stolen authorization code is useless alone.
struct PkcePair {
    std::string verifier;   // 86 URL-safe characters
    std::string challenge;  // S256 of the verifier
};

// URL-safe base64 without trailing = signs.
std::string base64Url(std::string_view bytes);

// The S256 challenge of a verifier.
std::string pkceChallenge(std::string_view verifier);

// A new verifier from 64 random bytes and its challenge.
PkcePair pkcePair();

// A new sign-in `state`: 32 URL-safe characters from 24 random bytes.
std::string signInState();

}  // namespace zivo::mail
