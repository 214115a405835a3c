#pragma once

#include "app/voice/buddy_voice_gate.h"
#include "app/voice/dictation.h"

namespace zivo::voice {

// The system dictation while the host's own listening is held, so the two do
// not hear the same words.
class HeldDictation final : public Dictation {
public:
    HeldDictation(Dictation& dictation, BuddyVoiceGate& gate) : dictation_(dictation), gate_(gate) {}

    QCoro::Task<std::optional<QString>> listen() override;
    Broadcast<QString>& partials() override { return dictation_.partials(); }
    QCoro::Task<void> stop() override { return dictation_.stop(); }
    QCoro::Task<void> cancel() override { return dictation_.cancel(); }
    std::optional<QString> lastError() const override { return dictation_.lastError(); }

private:
    Dictation& dictation_;
    BuddyVoiceGate& gate_;
};

}  // namespace zivo::voice
