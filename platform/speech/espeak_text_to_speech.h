#pragma once

#include "platform/speech/espeak_engine.h"
#include "platform/speech/pcm_player.h"
#include "platform/speech/text_to_speech.h"

#include <cstddef>
#include <memory>

namespace zivo::platform {

// A handle on the process's espeak-ng engine: the line is synthesised off the
// event loop, then played, and each word is reported as it is heard.
class EspeakTextToSpeech final : public TextToSpeech {
public:
    explicit EspeakTextToSpeech(std::unique_ptr<PcmPlayer> player);
    ~EspeakTextToSpeech() override;

    QVariantList voices() override;
    void setPitch(double pitch) override { pitch_ = pitch; }
    void setRate(double rate) override { rate_ = rate; }
    void setVolume(double volume) override { volume_ = volume; }
    void setLanguage(const QString& locale) override { language_ = locale; }
    void setVoice(const QMap<QString, QString>& voice) override;
    void setHandlers(SpeechHandlers handlers) override { handlers_ = std::move(handlers); }
    void speak(const QString& text) override;
    void stop() override;

private:
    void synthesised(int utterance, Synthesis synthesis, QString text);
    void failed(int utterance, const QString& error);
    void heard(std::chrono::milliseconds at);

    std::unique_ptr<PcmPlayer> player_;
    SpeechHandlers handlers_;
    double pitch_ = 1.0, rate_ = 0.5, volume_ = 1.0;
    QString language_;
    QString voiceIdentifier_;
    // Results of a synthesis that was stopped or replaced carry an older number.
    int utterance_ = 0;
    bool busy_ = false;
    QString text_;
    std::vector<SpokenWord> words_;
    std::size_t nextWord_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zivo::platform
