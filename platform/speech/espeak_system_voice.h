#pragma once

#include "platform/speech/pcm_player.h"
#include "platform/speech/system_voice.h"

#include <memory>

namespace zivo::platform {

// The system voice on the process's espeak-ng engine: every voice with every
// variant (the variant's gender), languages written "en-GB", mbrola voices
// left out. A line is synthesised off the event loop and played whole.
class EspeakSystemVoice final : public SystemVoice {
public:
    explicit EspeakSystemVoice(PcmPlayer& player);
    ~EspeakSystemVoice() override;

    std::vector<SystemVoiceInfo> voices() override;
    void speak(const SystemUtterance& utterance, std::function<void()> finished) override;
    void stop() override;

private:
    struct Line;
    PcmPlayer& player_;
    std::vector<SystemVoiceInfo> voices_;  // read once
    bool listed_ = false;
    // The line in progress; a synthesis that finds it replaced is dropped.
    std::shared_ptr<Line> line_;
};

// "en-gb" as "en-GB"; "en-gb-x-rp" as "en-GB-x-rp".
QString languageTag(const QString& espeakLanguage);

}  // namespace zivo::platform
