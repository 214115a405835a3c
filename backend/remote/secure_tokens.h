#pragma once
// Secrets of the phone remote: random tokens and ids from the system's secure
// source, the one-way hash a paired phone is known by, and comparisons that
// take the same time wherever two secrets differ.

#include <cstddef>
#include <string>
#include <string_view>

namespace zivo::remote {

// `bytes` random bytes as URL-safe base64 without padding (24 bytes give 32
// characters, 32 bytes 43). Throws std::runtime_error when the source fails.
std::string randomUrlToken(std::size_t bytes);

// `bytes` random bytes as lower-case hexadecimal.
std::string randomHexId(std::size_t bytes);

// The lower-case hexadecimal SHA-256 of the text.
std::string sha256Hex(std::string_view text);

// Equal texts, compared in time that depends only on the lengths.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace zivo::remote
