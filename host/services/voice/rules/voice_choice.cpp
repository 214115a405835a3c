/*
 * Checks a voice id against a fixed pattern and settles on a gender for it, ignoring a given
 * gender it does not know.
 */
#include "host/services/voice/rules/voice_choice.h"

#include <QRegularExpression>

namespace zivo::host::voice::ZivoVoiceChoice {

bool isValid(const QString& voice) {
    // Anchored, so the whole id must match; static, so it is compiled once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z_]{0,39}")));
    return pattern.match(voice).hasMatch();
}

QString gender(const QString& voice, const std::optional<QString>& given) {
    if (given && (*given == QLatin1String("male") || *given == QLatin1String("female"))) return *given;
    return voice == QLatin1String("female") ? QStringLiteral("female") : QStringLiteral("male");
}

}  // namespace zivo::host::voice::ZivoVoiceChoice
