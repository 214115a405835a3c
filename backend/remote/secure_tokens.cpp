/*
 * Turns bytes from OpenSSL's random source, or a SHA-256 digest, into printable text. Both token
 * functions draw through one helper, so a failing source ends in an exception and not in a partly
 * filled token. Ids and digests share one lower-case hex writer.
 */
#include "backend/remote/secure_tokens.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace zivo::remote {
namespace {

std::vector<unsigned char> randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    // RAND_bytes reports success as exactly 1; 0 and -1 both mean failure.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
    return bytes;
}

std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0f];
    }
    return out;
}

}  // namespace

std::string randomUrlToken(std::size_t bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto data = randomBytes(bytes);
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes from the top: 0xff 0xff 0xff gives
        // index 63 four times.
        const unsigned value = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(value >> shift) & 0x3f];
    }
    const std::size_t left = data.size() - i;
    if (left > 0) {
        // One byte left over gives two characters, two give three: 32 bytes are ten full groups
        // (40 characters) plus three, 43 in all.
        const unsigned value = (data[i] << 16) | (left == 2 ? data[i + 1] << 8 : 0);
        out += kAlphabet[(value >> 18) & 0x3f];
        out += kAlphabet[(value >> 12) & 0x3f];
        if (left == 2) out += kAlphabet[(value >> 6) & 0x3f];
    }
    return out;
}

std::string randomHexId(std::size_t bytes) {
    const auto data = randomBytes(bytes);
    return hex(data.data(), data.size());
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}

bool sameSecret(std::string_view a, std::string_view b) {
    // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zivo::remote
