#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "backend/speech/voices.h"

namespace zivo::speech {

inline constexpr const char* kFileModel = "eleven_multilingual_v2";
inline constexpr const char* kFileFormat = "mp3_44100_128";
inline constexpr const char* kStreamModel = "eleven_flash_v2_5";
inline constexpr int kStreamRate = 24000;
inline constexpr const char* kStreamFormat = "pcm_24000";
inline constexpr std::size_t kMaxSpeechCharacters = 600;

// A voice and the text to say in it, already tested.
struct SpeechRequest {
    Voice voice;
    std::string text;  // sent unchanged
};

// The request when the voice is known and the trimmed text holds 1 to 600
// characters; nothing otherwise.
std::optional<SpeechRequest> speechRequest(std::string_view voiceKey, std::string_view text);

// {text, model_id, voice_settings}: what the service is sent, and what the
// cache name is made of.
nlohmann::json speechPayload(const SpeechRequest& request, std::string_view model);

}  // namespace zivo::speech
