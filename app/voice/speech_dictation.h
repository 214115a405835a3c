#pragma once

#include "app/voice/dictation.h"
#include "app/voice/voice_input.h"

namespace zivo::voice {

// Dictation over a VoiceInput that never fails its caller: a failure becomes
// no words, with its text kept as the input's last error.
class SpeechDictation final : public Dictation {
public:
    explicit SpeechDictation(VoiceInput& input) : input_(input) {}

    QCoro::Task<std::optional<QString>> listen() override;
    Broadcast<QString>& partials() override { return input_.partials(); }
    QCoro::Task<void> stop() override;
    QCoro::Task<void> cancel() override;
    std::optional<QString> lastError() const override { return input_.lastError(); }

private:
    VoiceInput& input_;
};

}  // namespace zivo::voice
