#pragma once

#include "app/voice/tts_voice.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::voice {

// The voices of the language (all when none is) and of the gender (all of
// those when none is), best first: a child-like name counts most, then the
// right gender, then a premium or enhanced quality; network and compact
// voices lose a little. Equal scores keep their order.
QList<TtsVoice> rankKidVoices(const QList<TtsVoice>& voices, const QString& gender, const QString& language);

// The first voice of rankKidVoices, or none.
std::optional<TtsVoice> pickKidVoice(const QList<TtsVoice>& voices, const QString& gender, const QString& language);

// A voice's score in that ranking.
int kidVoiceScore(const TtsVoice& voice, const QString& gender);

}  // namespace zivo::voice
