#pragma once

#include "platform/speech/text_to_speech.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zivo::platform {

// A text-to-speech engine in memory: it reports the voices it is given,
// records what is set and said, and lets the test play the engine's events.
class FakeTextToSpeech final : public TextToSpeech {
public:
    QVariantList voiceList;
    bool failVoices = false;   // voices() throws
    bool refuseVoice = false;  // setVoice() throws
    std::optional<double> pitch, rate, volume;
    std::optional<QString> language;
    std::optional<QMap<QString, QString>> voice;
    QStringList spoken;
    SpeechHandlers handlers;
    int voiceReads = 0;

    QVariantList voices() override {
        ++voiceReads;
        if (failVoices) throw std::runtime_error("voices unavailable");
        return voiceList;
    }
    void setPitch(double value) override { pitch = value; }
    void setRate(double value) override { rate = value; }
    void setVolume(double value) override { volume = value; }
    void setLanguage(const QString& locale) override { language = locale; }
    void setVoice(const QMap<QString, QString>& value) override {
        if (refuseVoice) throw std::runtime_error("voice refused");
        voice = value;
    }
    void setHandlers(SpeechHandlers value) override { handlers = std::move(value); }
    void speak(const QString& text) override { spoken.append(text); }
    void stop() override {}
};

}  // namespace zivo::platform
