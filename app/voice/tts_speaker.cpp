/*
 * Hands the settings to the voice and turns a standard exception from it into a logged warning.
 */
#include "app/voice/tts_speaker.h"

#include <QDebug>

#include <exception>

namespace zivo::voice {

void TtsSpeaker::init(const BuddySettings& settings) {
    try {
        voice_.init(settings);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("TtsSpeaker.init failed: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace zivo::voice
