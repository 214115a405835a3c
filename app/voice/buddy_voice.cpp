/*
 * Drives the text-to-speech engine and matches its reports to the coroutines waiting in `say`.
 * `init` must run first, since it installs the handlers that end a line. Each line has its own
 * latch: `say` stores the line, starts the engine and waits, and `ended` opens the latch on the
 * engine's report. `apply` sets the tone and picks a voice from the cached list.
 */
#include "app/voice/buddy_voice.h"

#include "app/voice/kid_voice_ranking.h"
#include "app/voice/voice_suggestions.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace zivo::voice {

BuddyVoice::BuddyVoice(std::unique_ptr<platform::TextToSpeech> engine, SpeechMouth& mouth)
    : engine_(std::move(engine)), mouth_(mouth) {}

void BuddyVoice::init(const BuddySettings& settings) {
    engine_->setHandlers({
        .started = [this] { speaking_.set(true); },
        .progress = [this](int start, int, const QString&) { mouth_.syncToChar(start); },
        .finished = [this] { ended(); },
        .cancelled = [this] { ended(); },
        .failed = [this](const QString& error) { ended(error); },
    });
    apply(settings);
}

void BuddyVoice::ended(std::optional<QString> error) {
    speaking_.set(false);
    mouth_.stop();
    // With line A under way, saying B sets the count to 1; A's late report brings it back to 0 and
    // returns, and B's own report then passes through to open B's latch.
    if (cutOffReports_ > 0) {
        --cutOffReports_;
        return;
    }
    if (const std::shared_ptr<Line> line = std::exchange(line_, nullptr)) {
        line->error = std::move(error);
        line->ended.open();
    }
}

QCoro::Task<void> BuddyVoice::say(QString text) {
    // The engine reports the end of a line it cuts off later, when the new
    // line is already under way; that report must not end the new line.
    if (const std::shared_ptr<Line> previous = std::exchange(line_, nullptr)) {
        ++cutOffReports_;
        // Releases the cut-off line's `say` now and without an error, instead of when the engine
        // reports.
        previous->ended.open();
    }
    // The local pointer keeps the line alive for the error check, as `line_` no longer holds it
    // once the wait is over.
    auto line = std::make_shared<Line>();
    line_ = line;
    engine_->speak(text);
    co_await line->ended.wait();
    if (line->error) throw std::runtime_error(line->error->toStdString());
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
                // The list is sorted by locale, so of two equal names in en-GB and en-US the en-US
                // one is taken.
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
    // Sorts a copy, so the cache keeps the engine's order.
    QList<TtsVoice> sorted = *voices_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TtsVoice& a, const TtsVoice& b) {
        if (a.locale != b.locale) return a.locale < b.locale;
        return a.name < b.name;
    });
    return sorted;
}

}  // namespace zivo::voice
