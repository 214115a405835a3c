/*
 * Forwards lines and previews to the cloud voice, each wrapped in whileHolding on the gate.
 */
#include "app/voice/zivo_buddy_speaker.h"

#include "app/voice/microphone_hold.h"

namespace zivo::voice {

QCoro::Task<void> ZivoBuddySpeaker::say(QString text, bool force) {
    // Mute is read once, as the call starts, and such a line is dropped, not queued.
    if (gate_.muted()) co_return;
    co_await whileHolding(gate_, cloud_.say(std::move(text), force));
}

QCoro::Task<void> ZivoBuddySpeaker::preview() {
    co_await whileHolding(gate_, cloud_.preview());
}

QCoro::Task<void> ZivoBuddySpeaker::previewVoice(TtsVoice voice) {
    co_await whileHolding(gate_, cloud_.previewVoice(std::move(voice)));
}

}  // namespace zivo::voice
