/*
 * Runs one recognition at a time over a microphone that stays tapped between them. A listen closes
 * the old request, starts the microphone and a new request, and arms the timers. Captured buffers
 * go to the live request, or to the gap buffer while an utterance is being answered, and their
 * levels are posted to the main thread. A final result, enough quiet, the time cap or an error
 * after words delivers the utterance, and the loop then waits until it is asked to listen again.
 * Results and timers carry the generation they began under and are ignored once it has changed.
 */
#include "host/services/voice/listening_loop.h"

#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/command_action.h"
#include "host/services/voice/rules/endpointing.h"
#include "host/services/voice/rules/input_level.h"
#include "host/services/voice/rules/utterance.h"
#include "host/services/voice/zivo_voice.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <span>

namespace zivo::host {

namespace {

namespace event = channels::voice::app_method;
using namespace voice;
using platform::AudioBuffer;

// These times are in seconds; the level interval comes to about 0.031 s, at most some 32 levels a
// second to the app.
constexpr double kCap = 45;
constexpr double kEndpointTick = 0.1;
constexpr double kLevelInterval = 0.094 / 3;
constexpr double kEchoWindow = 0.15;
constexpr double kRestartWindow = 10;
constexpr std::size_t kRestartLimit = 4;

// The product name, its common mis-hearings, and two greetings the recogniser
// may hear in its place.
const QStringList kContextualPhrases = {
    QStringLiteral("Hi Zivo"), QStringLiteral("Zivo"),      QStringLiteral("Zivii"),     QStringLiteral("Hi Seevo"),
    QStringLiteral("Seevo"),   QStringLiteral("Hi Google"), QStringLiteral("Hey Google")};

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The first channel alone, as a buffer of its own; the buffer itself when it
// has one channel or no float data.
const AudioBuffer& mono(const AudioBuffer& buffer, AudioBuffer& scratch) {
    // The reference returned is to one of the two arguments, so both must outlive its use.
    if (buffer.channels <= 1 || !buffer.hasFloatData()) return buffer;
    scratch.sampleRate = buffer.sampleRate;
    scratch.channels = 1;
    scratch.frames = buffer.frames;
    scratch.samples.assign(buffer.channel(0), buffer.channel(0) + buffer.frames);
    return scratch;
}

// An independent copy; none without float data.
std::optional<AudioBuffer> copy(const AudioBuffer& buffer) {
    if (!buffer.hasFloatData()) return std::nullopt;
    AudioBuffer out;
    out.sampleRate = buffer.sampleRate;
    out.channels = buffer.channels;
    out.frames = buffer.frames;
    // Takes channels times frames samples, 2 × 1024 = 2048 for a stereo buffer of 1024 frames,
    // however long the vector is.
    out.samples.assign(buffer.samples.begin(),
                       buffer.samples.begin() + std::ptrdiff_t(std::size_t(buffer.channels) * buffer.frames));
    return out;
}

}  // namespace

ListeningLoop::ListeningLoop(ZivoVoice& voice, platform::AudioInput* microphone, platform::SpeechRecognizer* recognizer)
    : voice_(voice),
      state_(voice.state()),
      microphone_(microphone),
      recognizer_(recognizer),
      scheduler_(voice.timers()) {
    if (microphone_) microphone_->onConfigurationChange([this] { restartAudio(); });
}

// The callbacks given to the microphone capture this object, so they are taken away before its
// members go. The change handler goes first, so that stopping cannot set off a restart.
ListeningLoop::~ListeningLoop() {
    if (microphone_) {
        microphone_->onConfigurationChange(nullptr);
        microphone_->stop();
        microphone_->removeTap();
    }
    if (request_) request_->cancel();
}

// Uptime serves for measuring intervals here; the start and end sent with an utterance are
// wall-clock times instead.
double ListeningLoop::now() const {
    return voice_.clock().uptime();
}

// Work is put off even when the caller is already on the main thread, so a callback never runs in
// the middle of the method that caused it.
void ListeningLoop::post(std::function<void()> work) {
    if (QThread::currentThread() == context_.thread()) {
        scheduler_.after(std::chrono::microseconds(0), std::move(work));
        return;
    }
    // From another thread: the queued call is dropped once the context is gone.
    QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

// Clears enabled before stopping, so nothing still queued takes up listening again, and sends the
// status last, so that it is the sentence left standing.
void ListeningLoop::off(const QString& status) {
    voice_.setEnabled(false);
    voice_.stopAudio();
    releaseVoiceProcessing();
    voice_.emitStatus(status);
}

// The engine.

bool ListeningLoop::startEngine() {
    if (!microphone_) {
        off(QStringLiteral("No microphone is available."));
        return false;
    }
    // Nothing is applied to a microphone that already runs with its tap; a changed setting or
    // device needs stopAudio before this call.
    if (microphone_->running() && state_.tapped) return true;
    // The tap is still marked but the microphone has stopped, so the old tap comes off before a
    // new one goes on.
    if (state_.tapped) {
        microphone_->removeTap();
        voice_.setTapped(false);
    }
    configureVoiceProcessing();
    // Read only after voice processing is set, so the check covers the format the microphone is
    // about to run with.
    const platform::AudioInputFormat format = microphone_->format();
    if (format.sampleRate <= 0 || format.channels <= 0) {
        off(QStringLiteral("No microphone is available."));
        return false;
    }
    // This call is itself a try, so one still due is dropped.
    retryTimer_.reset();
    microphone_->installTap(kTapFrames, [this](const AudioBuffer& buffer) { received(buffer); });
    voice_.setTapped(true);
    const std::optional<QString> error = microphone_->start();
    if (!error) {
        if (microphoneRetry_.started()) {
            voice_.log(QStringLiteral("ZivoVoice microphone is back"));
            voice_.send(event::kVoiceError, QStringLiteral("The microphone is back."));
        }
        return true;
    }
    if (state_.voiceProcessing && !voiceProcessingFailed_) {
        voice_.log(QStringLiteral("ZivoLatency barge-in: microphone failed with voice processing (%1); retrying "
                                  "without it")
                       .arg(*error));
        // Set before the call below, which then asks for plain capture and cannot enter this
        // branch again, so the recursion is one level deep. If that call fails too, it has already
        // told the user and armed the retry.
        voiceProcessingFailed_ = true;
        microphone_->stop();
        microphone_->removeTap();
        voice_.setTapped(false);
        microphone_->reset();
        if (startEngine()) return true;
        // Without it the microphone failed too, so it was not what failed:
        // the next try asks for it again.
        voiceProcessingFailed_ = false;
        return false;
    }
    microphone_->stop();
    if (state_.tapped) {
        microphone_->removeTap();
        voice_.setTapped(false);
    }
    // Tried again for as long as it takes (a sound server restarting, a
    // device busy), the user told once that it is gone.
    const double wait = microphoneRetry_.failed();
    voice_.log(QStringLiteral("ZivoVoice microphone did not start (%1); trying again in %2 s").arg(*error).arg(wait));
    if (microphoneRetry_.failures == 1)
        voice_.send(event::kVoiceError,
                    QStringLiteral("The microphone is gone. Zivo will listen again when it is back."));
    voice_.emitStatus(QStringLiteral("Waiting for the microphone…"));
    // The caller gets false and opens no request; the timer's own listen goes through the whole
    // start again.
    armRetry(wait);
    return false;
}

void ListeningLoop::armRetry(double wait) {
    retryTimer_ = scheduler_.timer(platform::delaySeconds(wait), [this, wait] {
        if (!state_.enabled) return;
        // Letting go of a hold listens again only where the microphone ran,
        // so a try that falls in a hold waits for its end.
        if (state_.held) {
            // Nothing failed during the hold, so the same wait is used again and no failure is
            // counted.
            armRetry(wait);
            return;
        }
        voice_.listen();
    });
}

void ListeningLoop::configureVoiceProcessing() {
    const bool wanted = state_.bargeInEnabled && !voiceProcessingFailed_;
    if (microphone_->voiceProcessing() != wanted) {
        if (const std::optional<QString> error = microphone_->setVoiceProcessing(wanted))
            voice_.log(QStringLiteral("ZivoLatency barge-in: voice processing unavailable (%1)").arg(*error));
    }
    // Records what the microphone reports rather than what was wanted, since the switch may have
    // failed; startEngine decides on its fallback from this value.
    voice_.setVoiceProcessing(microphone_->voiceProcessing());
}

// Capture thread.

void ListeningLoop::received(const AudioBuffer& buffer) {
    AudioBuffer scratch;
    {
        // Held through the append, so once endRecognition has cleared the live request under this
        // lock, no more audio can reach it.
        const std::lock_guard lock(requestLock_);
        const AudioBuffer& first = mono(buffer, scratch);
        if (liveRequest_) {
            liveRequest_->append(first);
        } else if (gapCapture_) {
            // The audio may lie in the scratch buffer or in the microphone's own, neither of which
            // is ours after this call, so the gap keeps a copy.
            if (std::optional<AudioBuffer> kept = copy(first)) {
                const auto frames = std::int64_t(kept->frames);
                gap_.append(std::move(*kept), frames);
            }
        }
    }
    if (!buffer.hasFloatData() || buffer.frames == 0) return;
    const std::optional<double> level = captureLevel(std::span<const float>(buffer.channel(0), buffer.frames));
    // The noise floors and speech times have no lock, so the level is only worked out here and is
    // judged on the main thread.
    if (level) post([this, level = *level] { heard(level); });
}

// Main thread.

void ListeningLoop::heard(double level) {
    if (!state_.enabled) return;
    if (state_.responding) {
        // Over a reply only a barge-in recognition listens, against a floor of its own.
        if (!state_.bargeArmed) return;
        // Kept apart from the ordinary floor, so the sound of a reply does not shift the one used
        // for normal listening.
        const LevelStep step = trackLevel(bargeFloor_, level);
        if (step.speech) bargeSpeechAt_ = now();
        bargeFloor_ = step.floor;
        return;
    }
    const LevelStep step = trackLevel(noiseFloor_, level);
    // Speech time moves only while a request is open and no reply is awaited, but the floor below
    // follows each level that gets here, so it is current when listening resumes.
    if (request_ && !state_.waitingForReply && step.speech) lastSpeechAt_ = now();
    noiseFloor_ = step.floor;
    if (!state_.waitingForReply) voice_.hudInputLevel(level);
    // With buffers 21 ms apart, as 1024 frames at 48 kHz are, about every second level is far
    // enough from the last one sent.
    if (!state_.waitingForReply && now() - lastLevelSentAt_ >= kLevelInterval) {
        lastLevelSentAt_ = now();
        voice_.send(event::kInputLevel, level);
    }
}

void ListeningLoop::listen() {
    // A skipped call is not remembered: whoever clears the flag has to call listen again.
    if (!state_.enabled || state_.responding || state_.waitingForReply || state_.held) {
        voice_.log(
            QStringLiteral("ZivoVoice listen skipped: enabled=%1 responding=%2 waiting=%3 held=%4")
                .arg(flag(state_.enabled), flag(state_.responding), flag(state_.waitingForReply), flag(state_.held)));
        return;
    }
    voice_.endRecognition();
    voice_.setLastTranscript(QString());
    utteranceStartedAt_.reset();
    utteranceConfidences_.clear();
    // Passed along with the request, where it is compared only with the first moments of what is
    // heard.
    const QString echo = voice_.takeEchoTail();
    echoPrefix_.clear();
    if (!recognizer_ || !recognizer_->requestsAvailable()) {
        off(QStringLiteral("Speech recognition is unavailable. Check your connection and try again."));
        return;
    }
    // On false the user has been told already, and either the loop is off or a retry is armed.
    if (!startEngine()) return;
    voice_.clearHudTranscript();
    startRequest(echo);
    if (!request_) return;
    // Starting all three together measures quiet from this moment, not from the previous
    // utterance, and lets the first word count as speech.
    lastSpeechAt_ = lastTranscriptAt_ = listenStartedAt_ = now();
    voice_.emitStatus(state_.conversation ? QStringLiteral("Listening · Tell Zivo what to do")
                                          : QStringLiteral("Listening for Hi Zivo…"));
    armTimers(state_.generation);
}

void ListeningLoop::startRequest(const QString& echo) {
    platform::RequestOptions options;
    options.partialResults = true;
    options.contextualStrings = kContextualPhrases;
    options.requiresOnDevice = recognizer_->supportsOnDevice();
    // Words over a reply are for the buddy without the wake phrase.
    options.wakeMode = !state_.conversation && !state_.bargeArmed;
    options.sameAction = sameDesktopAction;
    voice_.setRecognitionOnDevice(options.requiresOnDevice);
    if (!loggedRecognition_) {
        loggedRecognition_ = true;
        voice_.log(QStringLiteral("ZivoVoice recognition onDevice=%1").arg(flag(state_.recognitionOnDevice)));
    }
    // Captured by value: a result may come after another listen has begun, and is then known by
    // its old number.
    const int generation = state_.generation;
    request_ = recognizer_->startRequest(
        options, [this, generation, echo](std::optional<platform::RequestResult> result, std::optional<QString> error) {
            // Posted, so even a recogniser that answers at once is handled after request_ has been
            // set.
            post([this, generation, echo, result = std::move(result), error = std::move(error)] {
                handleResult(generation, echo, result, error);
            });
        });
    if (!request_) {
        off(QStringLiteral("Speech recognition is unavailable. Check your connection and try again."));
        return;
    }
    // Replayed under the lock, so live audio never overtakes the gap's.
    const std::lock_guard lock(requestLock_);
    std::vector<AudioBuffer> kept;
    if (gapCapture_) kept = gap_.take();
    gapCapture_ = false;
    // Emptied also when capture was off, so old audio cannot turn up in a later recognition.
    gap_.take();
    for (const AudioBuffer& buffer : kept) request_->append(buffer);
    // Made live only after the replay; until the lock is released the capture thread waits with
    // its next buffer.
    liveRequest_ = request_;
}

void ListeningLoop::handleResult(int generation, const QString& echo,
                                 const std::optional<platform::RequestResult>& result,
                                 const std::optional<QString>& error) {
    // Drops results of a recognition that has since been replaced or switched off.
    if (!state_.enabled || generation != state_.generation) return;
    if (state_.bargeArmed) {
        bargeResult(result, error);
        return;
    }
    if (result) {
        QString text = result->text;
        // A text that matches the reply's tail within the first 0.15 s is remembered whole and
        // counts as no words. Later texts of the same request have that prefix taken out, so only
        // what the user added goes on.
        if (!echoPrefix_.isEmpty()) {
            text = ZivoEndpointing::removingEcho(echoPrefix_, text);
        } else if (!echo.isEmpty() && now() - listenStartedAt_ < kEchoWindow && ZivoEndpointing::isEcho(text, echo)) {
            echoPrefix_ = text;
            text.clear();
        }
        if (text.isEmpty()) {
            if (!echoPrefix_.isEmpty()) {
                // Nothing but the echo was heard; listening again here does not use up a retry.
                if (result->isFinal) voice_.listen();
                return;
            }
            if (result->isFinal && state_.lastTranscript.isEmpty()) {
                // When the retry is refused the loop stays on, and the cap timer starts the next
                // recognition.
                if (listenRetry_.allow(now())) voice_.listen();
                return;
            }
        }
        if (ZivoEndpointing::wakeDetection().match(text).hasMatch()) voice_.showWakeHUD();
        voice_.showTranscript(text);
        // A repeated partial result changes nothing, so it does not prolong the wait for quiet.
        if (!text.isEmpty() && text != state_.lastTranscript) {
            // A new word is speech even when the level never rose.
            if (lastSpeechAt_ <= lastTranscriptAt_) lastSpeechAt_ = now();
            if (state_.lastTranscript.isEmpty()) utteranceStartedAt_ = voice_.clock().wallMilliseconds();
            voice_.setLastTranscript(text);
            lastTranscriptAt_ = now();
            utteranceConfidences_ = result->confidences;
        }
        // Checks the stored transcript, not this text, so a final result that repeats the last
        // partial one still delivers it.
        if (result->isFinal && !state_.lastTranscript.isEmpty()) {
            deliverUtterance();
            return;
        }
    }
    if (!error) return;
    // Words heard before the error are delivered rather than lost; only an error without words
    // counts against the retries.
    if (!state_.lastTranscript.isEmpty()) {
        deliverUtterance();
    } else if (listenRetry_.allow(now())) {
        voice_.log(QStringLiteral("ZivoVoice recognition ended without words; listening again"));
        voice_.listen();
    } else {
        off(QStringLiteral("Listening stopped. Tap the switch to try again."));
    }
}

void ListeningLoop::armTimers(int generation) {
    timer_.reset();
    endpointTimer_.reset();
    // Recognitions are never left open longer than the cap.
    timer_ = scheduler_.timer(platform::delaySeconds(kCap), [this, generation] {
        if (generation != state_.generation) return;
        // Text with no actual words in it is not worth delivering, so a fresh recognition replaces
        // it.
        if (!ZivoEndpointing::words(state_.lastTranscript).isEmpty()) {
            deliverUtterance();
        } else {
            voice_.listen();
        }
    });
    // Silence brings no event of its own, so the quiet is looked at every 0.1 s.
    endpointTimer_ = std::make_unique<platform::RepeatingTimer>(voice_.timers(), platform::delaySeconds(kEndpointTick),
                                                                [this, generation] { checkEndpoint(generation); });
}

void ListeningLoop::checkEndpoint(int generation) {
    if (generation != state_.generation || state_.lastTranscript.isEmpty()) return;
    // Two quiet times are weighed: with the last new word at 10.0 s and the last loud level at
    // 10.4 s, a tick at 11.0 s passes 1.0 and 0.6.
    if (ZivoEndpointing::endsUtterance(state_.lastTranscript, now() - lastTranscriptAt_, now() - lastSpeechAt_))
        deliverUtterance();
}

void ListeningLoop::deliverUtterance() {
    if (!state_.enabled || state_.responding || state_.waitingForReply) return;
    if (state_.lastTranscript.isEmpty()) return;
    // Taking the transcript empties it, so a second trigger for the same words, such as a tick
    // after a final result, stops at the check above.
    const QString text = voice_.takeLastTranscript();
    voice_.awaitReply();  // the wake presentation stays while the app thinks
    deliveredAt_ = now();
    // Speech last heard at 12.0 s and delivered at 12.5 s gives 0.5, logged as 500 ms.
    deliveredSilence_ = std::max(0.0, deliveredAt_ - lastSpeechAt_);
    voice_.log(QStringLiteral("ZivoLatency end of speech: delivered after %1 ms of quiet (needed %2 ms)")
                   .arg(static_cast<long>(deliveredSilence_ * 1000))
                   .arg(static_cast<long>(ZivoEndpointing::requiredSilence(text) * 1000)));
    if (state_.mode == QLatin1String("wake") && !state_.conversation) {
        // Words said before the next recognition starts are kept for it.
        const std::lock_guard lock(requestLock_);
        // Switched on before endRecognition takes the live request away, so no buffer falls
        // between the two; what an earlier gap left is cleared.
        gapCapture_ = true;
        gap_.take();
    }
    voice_.endRecognition();
    voice_.emitStatus(QStringLiteral("Thinking…"));
    const std::int64_t end = voice_.clock().wallMilliseconds();
    channels::voice::Utterance utterance;
    utterance.text = text;
    // Without a noted first word the utterance starts and ends at the same moment.
    utterance.start = utteranceStartedAt_.value_or(end);
    utterance.end = end;
    utterance.onDevice = state_.recognitionOnDevice;
    utterance.confidence = ZivoUtterance::confidence(utteranceConfidences_);
    utterance.app = voice_.frontmostAppName();
    utteranceStartedAt_.reset();
    utteranceConfidences_.clear();
    // Sent last, with the recognition closed and the wait set, so an app that answers at once
    // finds the loop in order.
    voice_.send(event::kUtterance, utterance.toMap());
}

// Closes the timers and the request but leaves the microphone running, so the next listen can
// start without reopening it.
void ListeningLoop::endRecognition() {
    timer_.reset();
    endpointTimer_.reset();
    {
        // The capture thread loses the request first, so nothing is appended after endAudio.
        const std::lock_guard lock(requestLock_);
        liveRequest_.reset();
    }
    // The member is emptied before the request is told to end, so code reached from there sees no
    // open recognition.
    if (const std::shared_ptr<platform::RecognitionRequest> request = std::exchange(request_, nullptr)) {
        request->endAudio();
        request->cancel();
    }
}

void ListeningLoop::stopAudio() {
    if (!microphone_) return;
    microphone_->stop();
    if (state_.tapped) {
        microphone_->removeTap();
        voice_.setTapped(false);
    }
}

void ListeningLoop::releaseVoiceProcessing() {
    if (!microphone_ || !microphone_->voiceProcessing()) return;
    if (const std::optional<QString> error = microphone_->setVoiceProcessing(false))
        voice_.log(QStringLiteral("ZivoLatency barge-in: voice processing not switched off (%1)").arg(*error));
    voice_.setVoiceProcessing(microphone_->voiceProcessing());
}

// Flag and audio go together under the lock, so the capture thread cannot add a buffer between the
// two steps.
void ListeningLoop::dropGap() {
    const std::lock_guard lock(requestLock_);
    gapCapture_ = false;
    gap_.take();
}

void ListeningLoop::restartAudio() {
    if (!state_.enabled) return;
    // With neither a tap nor a running microphone there is nothing to restart, and the change is
    // not counted.
    if (!state_.tapped && !(microphone_ && microphone_->running())) return;
    const double at = now();
    // Changes at 0, 3, 6 and 9 s are borne and a fifth at 9.5 s switches off; at 10 s the first
    // would have aged out, leaving four.
    std::erase_if(restarts_, [at](double t) { return at - t >= kRestartWindow; });
    restarts_.push_back(at);
    if (restarts_.size() > kRestartLimit) {
        off(QStringLiteral("The microphone keeps changing. Tap the switch to try again."));
        return;
    }
    // Read before the steps below, which may change the request or the transcript.
    const bool pending = request_ && !state_.lastTranscript.isEmpty();
    // A reply through the echo canceller loses its way out with the device.
    if (state_.responding && voice_.replySharesEngine()) {
        voice_.cancelPlayback();
        voice_.finishedSpeaking();
    }
    voice_.stopAudio();
    // The microphone stays off here; the listen that follows the reply starts it with the new
    // device.
    if (state_.responding || state_.waitingForReply) return;
    if (pending) {
        // Words already heard from the old device are delivered instead of being lost to the
        // restart.
        deliverUtterance();
    } else {
        voice_.listen();
    }
}

}  // namespace zivo::host
