#pragma once

#include "engine/encodable_value.h"
#include "platform/speech/system_voice.h"

#include <optional>
#include <vector>

namespace zivo::host::desktop {

// The pitch multiplier and rate `speak` uses when the app sends none: a
// brighter, slightly quick voice for the buddy's short lines.
inline constexpr double kSpeakPitch = 1.45;
inline constexpr double kSpeakRate = 0.52;

// What a `speak` call asks of the system voice: its text, pitch and rate,
// and the first installed voice of its language when the system has one
// (an exact tag, or a bare language such as "fr" matching "fr-FR"); else
// the default voice. None when the text is missing, not a text or empty.
std::optional<platform::SystemUtterance> speakUtterance(const engine::EncodableMap& arguments,
                                                        const std::vector<platform::SystemVoiceInfo>& installed);

}  // namespace zivo::host::desktop
