/*
 * Turns the arguments of a speak call into an utterance for the system voice. Text is the one
 * required field; pitch and rate fall back to defaults, and the language tag is compared with the
 * installed voices after both sides are normalised.
 */
#include "host/services/desktop/desktop_speech.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"

#include <cmath>

namespace zivo::host::desktop {

namespace key = channels::native::key;
namespace values = channels::values;

namespace {

// "en_gb" and "EN-GB" are the same tag.
QString normalTag(const QString& tag) {
    return tag.trimmed().toLower().replace(u'_', u'-');
}

// Two passes, so an equal tag anywhere in the list beats an earlier voice that shares just the
// primary language. The result points into `installed` and is valid only as long as that vector's
// elements are.
const platform::SystemVoiceInfo* voiceFor(const QString& language,
                                          const std::vector<platform::SystemVoiceInfo>& installed) {
    const QString wanted = normalTag(language);
    if (wanted.isEmpty()) return nullptr;
    for (const auto& voice : installed) {
        if (normalTag(voice.language) == wanted) return &voice;
    }
    // A tag with a region gets no looser match: "en-AU" does not settle for "en-GB", while plain
    // "en" takes the first voice whose part before the hyphen is "en".
    if (wanted.contains(u'-')) return nullptr;
    for (const auto& voice : installed) {
        if (normalTag(voice.language).section(u'-', 0, 0) == wanted) return &voice;
    }
    return nullptr;
}

// Covers a missing number as well as NaN and infinity.
double finiteOr(std::optional<double> value, double fallback) {
    return value && std::isfinite(*value) ? *value : fallback;
}

}  // namespace

std::optional<platform::SystemUtterance> speakUtterance(const engine::EncodableMap& arguments,
                                                        const std::vector<platform::SystemVoiceInfo>& installed) {
    const auto text = values::optionalTextField(arguments, key::kText);
    if (!text || text->isEmpty()) return std::nullopt;
    platform::SystemUtterance utterance;
    utterance.text = *text;
    utterance.pitch = finiteOr(values::numberField(arguments, key::kPitch), kSpeakPitch);
    utterance.rate = finiteOr(values::numberField(arguments, key::kRate), kSpeakRate);
    // Without a voice of the language asked for, the system's default voice.
    utterance.language.clear();
    if (const auto language = values::optionalTextField(arguments, key::kLanguage)) {
        if (const platform::SystemVoiceInfo* voice = voiceFor(*language, installed)) {
            utterance.voice = voice->identifier;
            // The voice's own tag, not the caller's spelling: asking for "fr" can give "fr-FR"
            // here.
            utterance.language = voice->language;
        }
    }
    return utterance;
}

}  // namespace zivo::host::desktop
