/*
 * Splits a list of voices into those of the character's gender, best first, and the rest, and
 * picks one to preselect. A list made up of cloud voices is ranked by the fixed id order of
 * cloudVoiceIds, any other list by rankKidVoices. Both ways turn a voice into a position, which
 * byRank sorts by.
 */
#include "app/voice/voice_suggestions.h"

#include "app/voice/kid_voice_ranking.h"
#include "app/voice/voice_gender.h"

#include <algorithm>
#include <functional>

namespace zivo::voice {

namespace {

// Sorted by rank, equal ranks in their given order.
QList<TtsVoice> byRank(const QList<TtsVoice>& voices, const std::function<qsizetype(const TtsVoice&)>& rank) {
    QList<TtsVoice> out = voices;
    std::stable_sort(out.begin(), out.end(), [&](const TtsVoice& a, const TtsVoice& b) { return rank(a) < rank(b); });
    return out;
}

}  // namespace

QString characterGender(BuddyCharacter character) {
    return QString::fromLatin1(character == BuddyCharacter::girl ? kFemale : kMale);
}

QStringList cloudVoiceIds(const QString& gender) {
    if (gender == QLatin1String(kFemale)) return {QStringLiteral("buddy_alice"), QStringLiteral("buddy_lily")};
    return {QStringLiteral("buddy_george"), QStringLiteral("buddy_daniel"), QStringLiteral("buddy_charlie")};
}

QString suggestedCloudVoiceId(BuddyCharacter character) {
    // first() needs a non-empty list, which both branches of cloudVoiceIds give.
    return cloudVoiceIds(characterGender(character)).first();
}

VoiceSuggestions suggestVoices(const QList<TtsVoice>& voices, BuddyCharacter character) {
    const QString gender = characterGender(character);
    QList<TtsVoice> matching;
    for (const TtsVoice& voice : voices) {
        if (voiceGender(voice) == gender) matching.append(voice);
    }

    VoiceSuggestions out;
    // all_of is true for an empty list, so the emptiness check keeps voices.first() below from
    // running on one.
    const bool allCloud =
        !voices.isEmpty() && std::all_of(voices.cbegin(), voices.cend(), [](const TtsVoice& v) { return v.cloud; });
    if (allCloud) {
        const QStringList ids = cloudVoiceIds(gender);
        out.suggested = byRank(matching, [&](const TtsVoice& voice) {
            const QString key = voice.cloud && voice.identifier ? *voice.identifier : voice.name;
            const qsizetype at = ids.indexOf(key);
            // An id outside the list ranks after the known ones: for female, buddy_lily gets 1 and
            // an unknown voice 2.
            return at < 0 ? ids.size() : at;
        });
        out.best = out.suggested.isEmpty() ? voices.first() : out.suggested.first();
    } else {
        const QList<TtsVoice> ranking = rankKidVoices(voices, gender, QStringLiteral("en"));
        out.suggested = byRank(matching, [&](const TtsVoice& voice) {
            const qsizetype at = ranking.indexOf(voice);
            return at < 0 ? ranking.size() : at;
        });
        // Taken from the ranking, not from suggested; an empty ranking leaves best unset.
        if (!ranking.isEmpty()) out.best = ranking.first();
    }
    for (const TtsVoice& voice : voices) {
        if (!out.suggested.contains(voice)) out.others.append(voice);
    }
    return out;
}

}  // namespace zivo::voice
