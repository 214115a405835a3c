#pragma once

#include "testing/recognition/synthesised_wav.h"

#include <QString>
#include <QTemporaryDir>

namespace zivo::testing {

// Writes what espeak-ng's US English voice says of `text` to a WAV file in
// `dir` (22.05 kHz); its path. Unlike flite, espeak-ng starts speaking at the
// recording's first sample, as a user does who talks the moment the
// microphone opens.
inline QString espeakWav(const QTemporaryDir& dir, const QString& text) {
    const QString path = dir.filePath(QStringLiteral("espeak.wav"));
    return synthesisedWav(QStringLiteral(ZIVO_ESPEAK_PATH),
                          {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), path, text}, path);
}

}  // namespace zivo::testing
