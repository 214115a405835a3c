/*
 * Takes spoken replies from the app's channel calls to the audio, one at a time. Calls that ask
 * for speech build a SpeechRequest and pass it to speakText, which queues it while a reply is in
 * progress and otherwise starts it through beginSpeech and play. finishedSpeaking closes a reply,
 * then starts the waiting request or schedules listening again. The playback generation in the
 * voice state tells a delayed task whether the reply it was scheduled for is still the current
 * one.
 */
#include "host/services/voice/speech_output.h"

#include "channels/channel_values.h"
#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/rules/characters.h"
#include "host/services/voice/rules/chime_tones.h"
#include "host/services/voice/rules/voice_choice.h"
#include "host/services/voice/zivo_voice.h"

#include <chrono>

namespace zivo::host {

namespace {

namespace event = channels::voice::app_method;
namespace key = channels::voice::key;
namespace payload = channels::voice;
namespace values = channels::values;
using namespace voice;
using engine::EncodableMap;
using engine::EncodableValue;

// These limits are compared with characterCount, so an emoji built from several code points uses
// up one.
constexpr qsizetype kMaxSpeech = 6000;
constexpr qsizetype kMaxCloudSpeech = 600;
constexpr qsizetype kMaxLiveId = 64;
constexpr int kChimeRate = 48000;
const QString kGreeting = QStringLiteral("Hi! Hope you're having a lovely day.");
const QString kPreparing = QStringLiteral("Preparing ElevenLabs voice…");

}  // namespace

SpeechOutput::SpeechOutput(ZivoVoice& voice, VoiceParts& parts, platform::Scheduler& scheduler)
    : voice_(voice), parts_(parts), scheduler_(scheduler) {}

bool SpeechOutput::replySharesEngine() const {
    return parts_.reply && parts_.reply->sharesEngine();
}

// Only silences the reply and reports its end; it neither starts a waiting request nor resumes
// listening. stopSpeaking calls finishedSpeaking afterwards for that.
void SpeechOutput::cancelPlayback() {
    if (voice_.state().responding && voice_.state().speechVoice)
        voice_.send(event::kBuddySpeech, payload::BuddySpeech{QStringLiteral("end"), {}, {}, {}}.toMap());
    voice_.replyCancelled();
    if (parts_.reply) parts_.reply->cancel();
}

void SpeechOutput::finishedSpeaking() {
    const VoiceState& state = voice_.state();
    if (state.bargeArmed) voice_.endRecognition();
    if (state.speechVoice)
        voice_.send(event::kBuddySpeech, payload::BuddySpeech{QStringLiteral("end"), {}, {}, {}}.toMap());
    voice_.replyEnded();
    // A waiting request starts straight away and returns early, so no resuming status appears and
    // no listening task is scheduled between two replies.
    if (const std::optional<SpeechRequest> next = voice_.takePendingSpeech()) {
        parts_.ear->dropGap();
        voice_.stopAwaitingReply();
        beginSpeech(*next);
        return;
    }
    voice_.emitStatus(state.enabled ? QStringLiteral("Resuming listening…") : QStringLiteral("Voice is off"));
    if (state.enabled) voice_.dismissWakeHUD(4);
    // Copied now because the state may belong to a newer reply by the time the task runs 0.1 s
    // later.
    const int reply = state.playbackGeneration;
    const QString spoken = state.spokenText;
    scheduler_.after(platform::delaySeconds(0.1), [this, reply, spoken] {
        const VoiceState& now = voice_.state();
        // Listening must not restart if the voice was switched off or another reply has begun in
        // the meantime.
        if (!now.enabled || now.playbackGeneration != reply || now.responding) return;
        voice_.listenAfterReply(spoken);
    });
}

void SpeechOutput::speakText(SpeechRequest request) {
    // Done even when the request is only queued: the reply awaited has arrived, and the audio held
    // in the gap is no longer wanted.
    voice_.stopAwaitingReply();
    parts_.ear->dropGap();
    if (voice_.state().responding) {
        voice_.queueSpeech(std::move(request));
        return;
    }
    beginSpeech(request);
}

void SpeechOutput::beginSpeech(const SpeechRequest& request) {
    voice_.replyBegins(request);
    // The app gets the text before the audio starts. A request with its own voice, or a live one
    // whose text is still empty, sends nothing here.
    if (!request.voice && !request.text.isEmpty()) voice_.send(event::kGreeting, request.text);
    if (request.localOnly) {
        // Capturing the request by reference works because play calls the function before it
        // returns and does not keep it.
        play([&request](VoiceReply& reply) { reply.speakOnMac(request.text); });
        return;
    }
    voice_.emitStatus(kPreparing);
    play([&request](VoiceReply& reply) { reply.start(request); });
}

void SpeechOutput::play(const std::function<void(VoiceReply&)>& start) {
    if (parts_.reply) {
        start(*parts_.reply);
        return;
    }
    const int reply = voice_.state().playbackGeneration;
    // Ending on a later turn keeps finishedSpeaking from running inside beginSpeech, which it
    // calls itself for a waiting request. The generation check drops the task if that reply is
    // over by then.
    scheduler_.after(std::chrono::microseconds(0), [this, reply] {
        if (voice_.state().responding && voice_.state().playbackGeneration == reply) finishedSpeaking();
    });
}

void SpeechOutput::speakGreeting() {
    speakText(SpeechRequest{kGreeting, false, false, {}, {}, {}});
}

// The channel's methods.

void SpeechOutput::chime(const EncodableValue& args, Result result) {
    // An argument that is not a bool counts as success.
    const bool success = args.asBool().value_or(true);
    if (parts_.chime) {
        parts_.chime->stop();
        parts_.chime->play(chimeTone(success, kChimeRate), kChimeRate, {}, {});
    }
    voice_.showOutcome(success);
    if (success) {
        // By then the tick has gone from the status icon.
        scheduler_.after(platform::delaySeconds(1.25), [this] {
            if (const auto& changed = voice_.onStateChange()) changed();
        });
    }
    result->success();
}

void SpeechOutput::setVoice(const EncodableValue& args, Result result) {
    // A missing or malformed voice id leaves the current choice as it is, and the call still
    // succeeds.
    if (const auto wanted = payload::SetVoice::fromValue(args);
        wanted && wanted->voice && ZivoVoiceChoice::isValid(*wanted->voice)) {
        voice_.chooseVoice(*wanted->voice, ZivoVoiceChoice::gender(*wanted->voice, wanted->gender), wanted->endpoint);
    }
    result->success();
}

void SpeechOutput::preview(const EncodableValue&, Result result) {
    speakGreeting();
    result->success();
}

void SpeechOutput::speak(const EncodableValue& args, Result result) {
    // With nothing to play replies on, the app ends its line at once, as for a
    // host without a voice, instead of waiting for an end that says nothing.
    if (!parts_.reply) {
        result->notImplemented();
        return;
    }
    // Answered before the request is examined, so the app also gets success for a text that is
    // then dropped as empty or too long.
    result->success();
    if (const auto request = payload::Speak::fromValue(args)) {
        if (!request->text || request->text->isEmpty()) return;
        const qsizetype length = characterCount(*request->text);
        if (length > kMaxSpeech) return;
        SpeechRequest speech;
        speech.text = *request->text;
        if (request->voice && !request->voice->isEmpty()) speech.voice = request->voice;
        if (request->gender == QLatin1String("male") || request->gender == QLatin1String("female")) {
            speech.gender = request->gender;
        }
        // A text of 600 characters may still go to the cloud voice; from 601 to 6000 it is forced
        // to the local one.
        speech.localOnly = request->localOnly || length > kMaxCloudSpeech;
        speech.privateText = request->isPrivate.value_or(false);
        speakText(std::move(speech));
        return;
    }
    // A plain text is said in the system voice.
    const QString* text = args.asString();
    // Reached only when the argument does not parse as a speak request.
    if (!text || text->isEmpty() || characterCount(*text) > kMaxSpeech) return;
    speakText(SpeechRequest{*text, true, false, {}, {}, {}});
}

void SpeechOutput::stopSpeaking(const EncodableValue&, Result result) {
    if (voice_.state().responding) {
        // The reply must be cancelled first, as finishedSpeaking may start the next one at once
        // and the cancel would then hit that.
        cancelPlayback();
        finishedSpeaking();
    }
    result->success();
}

void SpeechOutput::speakLive(const EncodableValue& args, Result result) {
    const EncodableMap& map = values::mapOrEmpty(args);
    const std::optional<QString> id = values::optionalTextField(map, key::kId);
    if (id && !id->isEmpty() && characterCount(*id) <= kMaxLiveId) {
        // Fields are filled by position, with the live id last. The text starts empty and is set
        // later through liveSpeechText.
        speakText(SpeechRequest{QString(), false, values::boolField(map, key::kPrivate).value_or(false), {}, {}, *id});
    }
    result->success();
}

void SpeechOutput::liveSpeechText(const EncodableValue& args, Result result) {
    const QString* text = args.asString();
    // Text that arrives when no reply is in progress is ignored, so it cannot change the spoken
    // text of one already over.
    if (text && voice_.state().responding && characterCount(*text) <= kMaxSpeech) voice_.setSpokenText(*text);
    result->success();
}

}  // namespace zivo::host
