#pragma once

#include "testing/recognition/synthesised_wav.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zivo::testing {

// The sentence the recogniser is checked on, and the flite voice and pace
// that say it clearly: a slightly slowed female US voice.
inline const QString kFliteSentence = QStringLiteral("remind me to call mum at six");
inline const QStringList kFliteVoice = {QStringLiteral("-voice"), QStringLiteral("slt"), QStringLiteral("--setf"),
                                        QStringLiteral("duration_stretch=1.2")};

// Writes what flite says of `text` to a WAV file in `dir`; its path.
inline QString fliteWav(const QTemporaryDir& dir, const QString& text = kFliteSentence) {
    const QString path = dir.filePath(QStringLiteral("flite.wav"));
    return synthesisedWav(QStringLiteral(ZIVO_FLITE_PATH),
                          kFliteVoice + QStringList{QStringLiteral("-t"), text, QStringLiteral("-o"), path}, path);
}

}  // namespace zivo::testing
