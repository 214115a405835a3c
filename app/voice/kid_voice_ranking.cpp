/*
 * Narrows the voices by language, then by gender, and sorts what is left by score. A filter that
 * would leave nothing is skipped, so only an empty input gives an empty ranking.
 */
#include "app/voice/kid_voice_ranking.h"

#include "app/voice/voice_gender.h"

#include <algorithm>

namespace zivo::voice {

int kidVoiceScore(const TtsVoice& voice, const QString& gender) {
    const QString name = voice.name.toLower();
    // Quality words count in the name too: "Anna (Enhanced)" gains 10 without a quality field.
    const QString quality = voice.quality.value_or(QString()) + ' ' + name;
    int score = 0;
    for (const char* kid : {"junior", "child", "kid", "boy", "girl"}) {
        if (name.contains(QLatin1String(kid))) {
            score += 100;
            // One child-like word is enough: a name with both "kid" and "boy" gains 100, not 200.
            break;
        }
    }
    if (voiceGender(voice) == gender) score += 30;
    if (quality.contains(QLatin1String("premium"))) score += 15;
    if (quality.contains(QLatin1String("enhanced")) || quality.contains(QLatin1String("high"))) score += 10;
    if (name.contains(QLatin1String("network"))) score -= 5;
    if (name.contains(QLatin1String("compact"))) score -= 3;
    return score;
}

QList<TtsVoice> rankKidVoices(const QList<TtsVoice>& voices, const QString& gender, const QString& language) {
    const QString code = language.toLower();
    QList<TtsVoice> ofLanguage;
    for (const TtsVoice& voice : voices) {
        // Android-style "en_US" becomes "en-us" and so matches the code "en".
        if (QString(voice.locale).replace('_', '-').toLower().startsWith(code)) ofLanguage.append(voice);
    }
    if (ofLanguage.isEmpty()) ofLanguage = voices;

    QList<TtsVoice> ranked;
    for (const TtsVoice& voice : ofLanguage) {
        if (voiceGender(voice) == gender) ranked.append(voice);
    }
    // The voices left now either all get the 30 gender points or none does, so name and quality
    // words decide their order.
    if (ranked.isEmpty()) ranked = ofLanguage;

    QList<std::pair<int, TtsVoice>> scored;
    for (const TtsVoice& voice : ranked) scored.append({kidVoiceScore(voice, gender), voice});
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<TtsVoice> out;
    for (const auto& [score, voice] : scored) out.append(voice);
    return out;
}

std::optional<TtsVoice> pickKidVoice(const QList<TtsVoice>& voices, const QString& gender, const QString& language) {
    const QList<TtsVoice> ranked = rankKidVoices(voices, gender, language);
    if (ranked.isEmpty()) return std::nullopt;
    return ranked.first();
}

}  // namespace zivo::voice
