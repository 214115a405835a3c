#pragma once

#include "app/voice/tts_voice.h"

#include <QString>

#include <optional>

namespace zivo::voice {

inline constexpr const char* kMale = "male";
inline constexpr const char* kFemale = "female";

// "male", "female" or none: the voice's own gender when it gives one, else
// a gender code in its name or identifier, else the first name word that is
// a known female or male first name.
std::optional<QString> voiceGender(const TtsVoice& voice);

}  // namespace zivo::voice
