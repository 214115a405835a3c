/*
 * Turns base64 text into bytes by collecting six bits per character and emitting a byte once eight
 * are held; a wrong length or character gives nothing at all, not a partial result.
 */
#include "backend/speech/strict_base64.h"

namespace zivo::speech {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeStrictBase64(std::string_view encoded) {
    if (encoded.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < encoded.size() && encoded[encoded.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = encoded.substr(0, encoded.size() - padding);
    std::string out;
    out.reserve(encoded.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : body) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        // For "QUJD", Q (16) and U (20) give twelve bits: the top eight are 0x41, "A", and four
        // wait for J.
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xff);
        }
    }
    return out;
}

}  // namespace zivo::speech
