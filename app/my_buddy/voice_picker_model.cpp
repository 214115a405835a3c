/*
 * Turns a list of voices and the stored voice key into the texts and lines the voice picker shows.
 * voiceKey is the shared identity: the stored choice is compared with it, and a voice line hands
 * it back as its choice, so both sides must use the same function. voice::suggestVoices supplies
 * the automatic voice and the split into suggested and other voices. Nothing is kept between
 * calls, so the lines must be built again when the voices or the choice change.
 */
#include "app/my_buddy/voice_picker_model.h"

#include "app/voice/voice_suggestions.h"

#include <algorithm>

namespace zivo::my_buddy {

using voice::TtsVoice;

QString voiceKey(const TtsVoice& voice) {
    if (voice.cloud && voice.identifier) return *voice.identifier;
    return voice.name;
}

QString voiceDetail(const TtsVoice& voice) {
    return voice.cloud && voice.detail ? *voice.detail : voice.locale;
}

// The empty test matters because std::all_of is true for an empty list, which would bring up the
// ElevenLabs note with no voices to show.
bool allCloud(const QList<TtsVoice>& voices) {
    return !voices.isEmpty() && std::all_of(voices.begin(), voices.end(), [](const TtsVoice& v) { return v.cloud; });
}

QString voiceRowSubtitle(const QList<TtsVoice>& voices, const std::optional<QString>& voiceId,
                         BuddyCharacter character) {
    // A stored key that matches no listed voice is shown as it stands, so the subtitle does not
    // fall back to a suggestion the user did not choose.
    if (voiceId) {
        for (const TtsVoice& v : voices)
            if (voiceKey(v) == *voiceId) return v.name + QStringLiteral(" · ") + voiceDetail(v);
        return *voiceId;
    }
    const auto best = voice::suggestVoices(voices, character).best;
    if (!best) return QStringLiteral("Automatic (kid-style)");
    return best->name + QStringLiteral(" (suggested)") +
           (allCloud(voices) ? QStringLiteral(" · ElevenLabs") : QString());
}

QList<VoicePickerRow> voicePickerRows(const QList<TtsVoice>& voices, const std::optional<QString>& voiceId,
                                      BuddyCharacter character, const QString& buddyName) {
    using Kind = VoicePickerRow::Kind;
    const voice::VoiceSuggestions suggestions = voice::suggestVoices(voices, character);
    const bool cloudOnly = allCloud(voices);
    const std::optional<QString> bestKey =
        suggestions.best ? std::optional<QString>(voiceKey(*suggestions.best)) : std::nullopt;
    QList<VoicePickerRow> rows;
    if (cloudOnly)
        rows.append({Kind::note, QStringLiteral("voices-note"),
                     QStringLiteral("ElevenLabs voices. Preview uses a few credits the first time; after that it is "
                                    "cached.")});
    // The last value is an empty text, not none: tapping this line is a choice, while the note,
    // header and empty lines carry no choice at all.
    rows.append({Kind::useSuggested, QStringLiteral("voice-use-suggested"), QStringLiteral("Use suggested voice"),
                 suggestions.best
                     ? suggestions.best->name + QStringLiteral(", picked for a ") +
                           (character == BuddyCharacter::girl ? QStringLiteral("girl") : QStringLiteral("boy"))
                     : QStringLiteral("Automatic (kid-style)"),
                 !voiceId.has_value(), QString()});
    if (voices.isEmpty())
        rows.append({Kind::empty, QStringLiteral("voices-empty"), QStringLiteral("No other voices found")});
    const auto voiceRow = [&](const TtsVoice& v) {
        const QString key = voiceKey(v);
        // With no stored voice and only cloud voices, the best voice is marked as well as the "Use
        // suggested voice" line. If one system voice is in the list, only the suggested line is
        // marked.
        VoicePickerRow row{Kind::voice,
                           QStringLiteral("voice-") + key,
                           v.name,
                           voiceDetail(v),
                           key == voiceId || (!voiceId && cloudOnly && key == bestKey),
                           key};
        if (v.cloud) {
            row.previewName = QStringLiteral("preview-") + v.identifier.value_or(v.name);
            row.voice = v;
        }
        return row;
    };
    if (!suggestions.suggested.isEmpty()) {
        rows.append(
            {Kind::header, QStringLiteral("voices-suggested-header"), QStringLiteral("Suggested for ") + buddyName});
        for (const TtsVoice& v : suggestions.suggested) rows.append(voiceRow(v));
    }
    if (!suggestions.others.isEmpty()) {
        // The title depends on the group above: without suggested voices there is nothing for
        // these to be "other" to.
        rows.append({Kind::header, QStringLiteral("voices-other-header"),
                     suggestions.suggested.isEmpty() ? QStringLiteral("All voices") : QStringLiteral("Other voices")});
        for (const TtsVoice& v : suggestions.others) rows.append(voiceRow(v));
    }
    return rows;
}

}  // namespace zivo::my_buddy
