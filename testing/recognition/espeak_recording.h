#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

namespace zivo::testing {

// Writes what espeak-ng's US English voice says of `text` to a WAV file in
// `dir` (22.05 kHz); its path. Unlike flite, espeak-ng starts speaking at the
// recording's first sample, as a user does who talks the moment the
// microphone opens.
inline QString espeakWav(const QTemporaryDir& dir, const QString& text) {
    const QString path = dir.filePath(QStringLiteral("espeak.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral(ZIVO_ESPEAK_PATH),
                 {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), path, text});
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) throw std::runtime_error("espeak-ng did not run");
    return path;
}

}  // namespace zivo::testing
