#include "app/voice/buddy_voice.h"

#include "app/voice/kid_voice_ranking.h"
#include "app/voice/voice_suggestions.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace zivo::voice {

BuddyVoice::BuddyVoice(std::unique_ptr<platform::TextToSpeech> engine, SpeechMouth& mouth)
    : engine_(std::move(engine)), mouth_(mouth) {}

void BuddyVoice::init(const BuddySettings& settings) {
    engine_->setHandlers({
        .started = [this] { speaking_.set(true); },
        .progress = [this](int start, int, const QString&) { mouth_.syncToChar(start); },
        .finished = [this] { ended(); },
        .cancelled = [this] { ended(); },
        .failed = [this](const QString&) { ended(); },
    });
    apply(settings);
}

void BuddyVoice::ended() {
    speaking_.set(false);
    mouth_.stop();
}

void BuddyVoice::apply(const BuddySettings& settings) {
    try {
        engine_->setPitch(settings.voicePitch());
        engine_->setRate(settings.voiceRate());
        engine_->setVolume(settings.volume());
        const QList<TtsVoice> voices = listVoices();
        std::optional<TtsVoice> picked;
        if (settings.voiceId()) {
            // The last of several voices with that name.
            for (const TtsVoice& voice : voices) {
                if (voice.name == *settings.voiceId()) picked = voice;
            }
        }
        if (!picked) picked = pickKidVoice(voices, characterGender(settings.character()), QStringLiteral("en"));
        if (picked) {
            engine_->setLanguage(picked->locale);
            engine_->setVoice(picked->toPlatform());
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("BuddyVoice.apply failed: ") + QString::fromUtf8(e.what());
    }
}

QList<TtsVoice> BuddyVoice::listVoices() {
    if (!voices_) {
        QList<TtsVoice> voices;
        try {
            for (const QVariant& entry : engine_->voices()) {
                // A malformed entry costs only itself.
                if (auto voice = TtsVoice::fromPlatform(entry)) voices.append(std::move(*voice));
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("BuddyVoice.listVoices failed: ") + QString::fromUtf8(e.what());
            voices.clear();
        }
        voices_ = std::move(voices);
    }
    QList<TtsVoice> sorted = *voices_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TtsVoice& a, const TtsVoice& b) {
        if (a.locale != b.locale) return a.locale < b.locale;
        return a.name < b.name;
    });
    return sorted;
}

}  // namespace zivo::voice
