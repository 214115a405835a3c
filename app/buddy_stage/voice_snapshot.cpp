/*
 * Writes a voice snapshot as text, with its flags spelled out.
 */
#include "app/buddy_stage/voice_snapshot.h"

namespace zivo::buddy_stage {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString VoiceSnapshot::toString() const {
    // One arg() call fills all places in a single pass, so a "%1" inside the request stays as it
    // was said.
    return QStringLiteral(
               "VoiceSnapshot(enabled: %1, mode: %2, wake: %3, request: \"%4\", thinking: %5, "
               "speaking: %6, followUp: %7, conversation: %8)")
        .arg(flag(enabled), mode, flag(wake), request, flag(thinking), flag(speaking), flag(followUp),
             flag(conversation));
}

}  // namespace zivo::buddy_stage
