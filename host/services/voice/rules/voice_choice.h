#pragma once

#include <QString>

#include <optional>

namespace zivo::host::voice::ZivoVoiceChoice {

// A voice id the app may choose: a lower-case letter and at most 39 more
// lower-case letters or underscores.
bool isValid(const QString& voice);

// "male" or "female": the given gender when it is one of them, else "female"
// only for the voice "female".
QString gender(const QString& voice, const std::optional<QString>& given);

}  // namespace zivo::host::voice::ZivoVoiceChoice
