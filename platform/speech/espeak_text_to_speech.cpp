/*
 * Speaks one text at a time: speak() synthesises on a pool thread, the result returns to the event
 * loop and is played, and handlers_ hear of the start, the words and the end. speak() and stop()
 * both advance utterance_, so results carrying an older number are ignored. busy_ is true while an
 * utterance's end has yet to be reported. Queued results hold a weak reference to alive_ to learn
 * whether this object still exists.
 */
#include "platform/speech/espeak_text_to_speech.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QVariantMap>

#include <exception>
#include <stdexcept>

namespace zivo::platform {

EspeakTextToSpeech::EspeakTextToSpeech(std::unique_ptr<PcmPlayer> player) : player_(std::move(player)) {}

EspeakTextToSpeech::~EspeakTextToSpeech() {
    player_->stop();
}

QVariantList EspeakTextToSpeech::voices() {
    QVariantList out;
    for (const EspeakVoice& voice : EspeakEngine::shared().voices()) {
        QVariantMap entry{{QStringLiteral("name"), voice.name},
                          {QStringLiteral("locale"), voice.language},
                          {QStringLiteral("identifier"), voice.identifier}};
        // The key is left out when the voice states no gender.
        if (voice.gender) entry.insert(QStringLiteral("gender"), *voice.gender);
        out.append(entry);
    }
    return out;
}

// An identifier wins over a name and is stored unchecked, so an unknown one shows only as a failed
// utterance. An unknown name throws here and leaves the previous voice in place.
void EspeakTextToSpeech::setVoice(const QMap<QString, QString>& voice) {
    const QString identifier = voice.value(QStringLiteral("identifier"));
    if (!identifier.isEmpty()) {
        voiceIdentifier_ = identifier;
        return;
    }
    const QString name = voice.value(QStringLiteral("name"));
    for (const EspeakVoice& known : EspeakEngine::shared().voices()) {
        if (known.name == name) {
            voiceIdentifier_ = known.identifier;
            return;
        }
    }
    throw std::runtime_error(("no voice named " + name).toStdString());
}

void EspeakTextToSpeech::speak(const QString& text) {
    // Ends the utterance before, reporting it cancelled if it was still busy.
    stop();
    const int utterance = ++utterance_;
    busy_ = true;
    // The settings are copied now, so later changes apply from the next utterance on. The pool
    // thread works from this copy and reads no members.
    EspeakRequest request{text, voiceIdentifier_, language_, espeakParametersFor(pitch_, rate_, volume_)};
    QThreadPool::globalInstance()->start([this, request, utterance, alive = std::weak_ptr(alive_)] {
        // Runs on a pool thread; the answer goes back to the event loop.
        std::optional<Synthesis> synthesis;
        QString error;
        try {
            synthesis = EspeakEngine::shared().synthesize(request);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, utterance, error, synthesis = std::move(synthesis), text = request.text]() mutable {
                // Tested before any member is used, as the object may have been destroyed during
                // synthesis.
                if (!alive.lock()) return;
                if (synthesis) {
                    synthesised(utterance, std::move(*synthesis), text);
                } else {
                    failed(utterance, error);
                }
            },
            Qt::QueuedConnection);
    });
}

void EspeakTextToSpeech::synthesised(int utterance, Synthesis synthesis, QString text) {
    if (utterance != utterance_) return;
    text_ = std::move(text);
    words_ = std::move(synthesis.words);
    nextWord_ = 0;
    // Reported once the audio is ready, not when speak() is called.
    if (handlers_.started) handlers_.started();
    player_->play(
        std::move(synthesis.samples), synthesis.sampleRate, [this](std::chrono::milliseconds at) { heard(at); },
        [this, utterance](std::optional<QString> error) {
            if (utterance != utterance_) return;
            if (error) return failed(utterance, *error);
            // Reports the words that the last playback position had not reached, so they all come
            // before finished.
            heard(std::chrono::milliseconds::max());
            // Cleared before the handler runs, so a handler that calls speak() does not cause a
            // cancelled report for this utterance.
            busy_ = false;
            if (handlers_.finished) handlers_.finished();
        });
}

void EspeakTextToSpeech::heard(std::chrono::milliseconds at) {
    // Relies on the words being in order of time. With words at 0, 300 and 650 ms, a position of
    // 400 reports the first two and leaves nextWord_ at 2 for the next call.
    while (nextWord_ < words_.size() && std::chrono::milliseconds(words_[nextWord_].atMs) <= at) {
        const SpokenWord word = words_[nextWord_++];
        if (handlers_.progress)
            handlers_.progress(word.start, word.start + word.length, text_.mid(word.start, word.length));
    }
}

void EspeakTextToSpeech::failed(int utterance, const QString& error) {
    // A failure of an utterance already stopped or replaced is not reported.
    if (utterance != utterance_) return;
    busy_ = false;
    if (handlers_.failed) handlers_.failed(error);
}

void EspeakTextToSpeech::stop() {
    // Advanced even when idle, and before the player stops, so an end reported by the player on
    // being stopped counts as outdated.
    ++utterance_;
    player_->stop();
    // With nothing in progress there is nothing to cancel; an utterance thus gets at most one of
    // finished, failed and cancelled.
    if (!busy_) return;
    busy_ = false;
    if (handlers_.cancelled) handlers_.cancelled();
}

}  // namespace zivo::platform
