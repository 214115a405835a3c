/*
 * Derives cache file names by hashing the voice and payload with SHA-256 and adding an extension;
 * a timings name is made from the audio name, so the two files can be found from each other.
 */
#include "backend/speech/cache_names.h"

#include <openssl/sha.h>

#include <array>

#include "backend/speech/speech_request.h"
#include "backend/text/json.h"

namespace zivo::speech {
namespace {

std::string hashedName(const std::string& material, std::string_view extension) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Each byte gives two digits, high half first, so 12 bytes make 24; 0xa7 becomes "a7".
    for (std::size_t i = 0; i < 12; ++i) {
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 0x0f];
    }
    return name + std::string(extension);
}

}  // namespace

std::string mp3CacheName(std::string_view stockId, const nlohmann::json& payload) {
    // nlohmann::json keeps object keys sorted, so the dump is already canonical.
    return hashedName(std::string(stockId) + text::dumpJson(payload), ".mp3");
}

std::string pcmCacheName(std::string_view stockId, const nlohmann::json& payload) {
    // The stream format is hashed too, so a different format leads to a different name.
    return hashedName(std::string(stockId) + kStreamFormat + text::dumpJson(payload), ".pcm");
}

std::string timingsName(std::string_view audioName) {
    const auto dot = audioName.rfind('.');
    // "ab12.mp3" gives "ab12.json"; a name without a dot is kept whole before the extension is
    // added.
    return std::string(audioName.substr(0, dot)) + ".json";
}

}  // namespace zivo::speech
