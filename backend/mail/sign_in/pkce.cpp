/*
 * Makes the random values of one sign-in, the PKCE pair and the state, by drawing bytes from
 * OpenSSL and writing them as URL-safe base64.
 */
#include "backend/mail/sign_in/pkce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace zivo::mail {
namespace {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no secure random bytes");
    }
    return bytes;
}

}  // namespace

std::string base64Url(std::string_view bytes) {
    // Every started group of 3 bytes takes 4 characters, plus one for the NUL that EVP_EncodeBlock
    // appends. For 64 bytes that is 4 * 22 + 1 = 89; 88 are written, and dropping two = signs
    // leaves 86.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::string pkceChallenge(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hash covers the verifier's text as sent, not the random bytes behind it; the 32-byte
    // digest becomes 43 characters.
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

PkcePair pkcePair() {
    PkcePair pair;
    pair.verifier = base64Url(randomBytes(64));
    pair.challenge = pkceChallenge(pair.verifier);
    return pair;
}

std::string signInState() {
    return base64Url(randomBytes(24));
}

}  // namespace zivo::mail
