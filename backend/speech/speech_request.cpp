/*
 * Checks a voice and text before synthesis and builds the JSON body from them.
 */
#include "backend/speech/speech_request.h"

#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::speech {

std::optional<SpeechRequest> speechRequest(std::string_view voiceKey, std::string_view text) {
    const auto voice = voiceFor(voiceKey);
    if (!voice) return std::nullopt;
    // The length is that of the stripped text, yet the original is kept: 600 letters with a space
    // at each end pass, and the spaces are sent too.
    const std::size_t length = text::length(text::strip(text));
    if (length < 1 || length > kMaxSpeechCharacters) return std::nullopt;
    return SpeechRequest{*voice, std::string(text)};
}

nlohmann::json speechPayload(const SpeechRequest& request, std::string_view model) {
    return {{"text", request.text}, {"model_id", std::string(model)}, {"voice_settings", voiceSettings(request.voice)}};
}

}  // namespace zivo::speech
