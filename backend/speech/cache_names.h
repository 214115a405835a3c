#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zivo::speech {

// Cache file names come only from a hash, so no request text can reach a
// path, and the same voice, text, model and settings always meet the same
// file: the first 24 hexadecimal digits of the SHA-256 of the stock voice and
// the payload with sorted keys.
std::string mp3CacheName(std::string_view stockId, const nlohmann::json& payload);
std::string pcmCacheName(std::string_view stockId, const nlohmann::json& payload);

// The side file that holds a buddy MP3's timings.
std::string timingsName(std::string_view audioName);

}  // namespace zivo::speech
