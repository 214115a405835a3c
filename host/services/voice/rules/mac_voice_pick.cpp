/*
 * Scores each English voice in one pass and keeps the best identifier.
 */
#include "host/services/voice/rules/mac_voice_pick.h"

namespace zivo::host::voice::ZivoMacVoicePick {

std::optional<QString> best(const std::vector<Candidate>& candidates, bool wantedFemale) {
    std::optional<QString> chosen;
    int bestScore = 0;
    for (const Candidate& candidate : candidates) {
        const QString id = candidate.identifier.toLower();
        // Matched in lower case, so "com.apple.Eloquence" is caught too; the language test below
        // is case-sensitive and skips "EN-GB".
        if (id.contains(QLatin1String("eloquence")) || id.contains(QLatin1String("speech.synthesis.voice"))) continue;
        if (!candidate.language.startsWith(QLatin1String("en"))) continue;
        int score = candidate.quality + (candidate.language == QLatin1String("en-GB") ? 20 : 10);
        if (candidate.female) score += *candidate.female == wantedFemale ? 40 : -40;
        // Scores can be negative (3 + 20 - 40 = -17), so the first candidate is taken for being
        // first, not for beating 0.
        if (!chosen || score > bestScore) {
            chosen = candidate.identifier;
            bestScore = score;
        }
    }
    return chosen;
}

}  // namespace zivo::host::voice::ZivoMacVoicePick
