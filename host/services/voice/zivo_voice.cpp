#include "host/services/voice/zivo_voice.h"

#include "channels/channel_values.h"
#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/pure/memory_menu.h"
#include "host/services/voice/listening_loop.h"
#include "host/services/voice/rules/characters.h"
#include "host/services/voice/rules/chime_tones.h"
#include "host/services/voice/rules/voice_choice.h"

#include <QLoggingCategory>

#include <chrono>

namespace zivo::host {

namespace {

Q_LOGGING_CATEGORY(zivoVoiceLatency, "zivo.host.voice.latency")

namespace method = channels::voice::host_method;
namespace event = channels::voice::app_method;
namespace key = channels::voice::key;
namespace payload = channels::voice;
namespace values = channels::values;
using namespace voice;
using engine::EncodableMap;
using engine::EncodableValue;

constexpr qsizetype kMaxSpeech = 6000;
constexpr qsizetype kMaxCloudSpeech = 600;
constexpr qsizetype kMaxLiveId = 64;
constexpr int kChimeRate = 48000;
const QString kGreeting = QStringLiteral("Hi! Hope you're having a lovely day.");
const QString kPreparing = QStringLiteral("Preparing ElevenLabs voice…");

bool isMapOfTexts(const EncodableValue& value) {
    const EncodableMap* map = value.asMap();
    if (!map) return false;
    for (std::size_t i = 0; i < map->size(); ++i) {
        if (!map->valueAt(i).asString()) return false;
    }
    return true;
}

}  // namespace

const ZivoVoice::Row ZivoVoice::kTable[] = {
    {method::kSetHud, &ZivoVoice::setHUD},
    {method::kHudCaption, &ZivoVoice::hudCaption},
    {method::kChime, &ZivoVoice::chime},
    {method::kSetVoice, &ZivoVoice::setVoice},
    {method::kPreview, &ZivoVoice::preview},
    {method::kWakeHud, &ZivoVoice::wakeHUD},
    {method::kSetMemory, &ZivoVoice::setMemory},
    {method::kPause, &ZivoVoice::pause},
    {method::kSleep, &ZivoVoice::sleep},
    {method::kHold, &ZivoVoice::hold},
    {method::kResume, &ZivoVoice::resume},
    {method::kSpeak, &ZivoVoice::speak},
    {method::kStart, &ZivoVoice::start},
    {method::kStop, &ZivoVoice::stop},
    {method::kStopSpeaking, &ZivoVoice::stopSpeaking},
    {method::kSpeakLive, &ZivoVoice::speakLive},
    {method::kLiveSpeechText, &ZivoVoice::liveSpeechText},
    {method::kSetLive, &ZivoVoice::setLive},
};

ZivoVoice::ZivoVoice(engine::MessengerEnd& messenger, VoiceParts parts)
    : parts_(std::move(parts)),
      scheduler_(*parts_.timers),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::voice::kName))) {
    if (!parts_.ear) {
        loop_ = std::make_unique<ListeningLoop>(*this, parts_.microphone, parts_.recognizer);
        parts_.ear = loop_.get();
    }
    // The HUD reads the reply's level each frame; the service takes the source
    // back when it goes.
    if (parts_.hud) {
        parts_.hud->setOutputLevel(
            [this]() -> std::optional<double> { return parts_.reply ? parts_.reply->outputLevel() : std::nullopt; });
    }
    // The channel goes with the service, so no call reaches it once it is gone.
    channel_->setMethodCallHandler(
        [this](const engine::MethodCall& call, Result result) { dispatch(call, std::move(result)); });
}

ZivoVoice::~ZivoVoice() {
    channel_->setMethodCallHandler(nullptr);
    if (parts_.hud) parts_.hud->setOutputLevel({});
    loop_.reset();
}

void ZivoVoice::dispatch(const engine::MethodCall& call, Result result) {
    for (const Row& row : kTable) {
        if (call.method == QLatin1String(row.method)) {
            (this->*row.handler)(call.arguments, std::move(result));
            return;
        }
    }
    result->notImplemented();
}

// State shared with the other parts of the voice.

void ZivoVoice::emitStatus(const QString& text) {
    if (!enabled) {
        wakePresentation.awake = false;
        hideHUDTimer_.reset();
    }
    hud.active = mode == QLatin1String("control") && enabled && (conversation || wakePresentation.awake);
    if (waitingForReply && !hud.processing) hud.flashUntil = 0;
    hud.processing = waitingForReply;
    hud.status = text;
    hud.speaking = responding;
    hud.thinking = text.contains(QLatin1String("Thinking")) || text.contains(QLatin1String("Preparing"));
    refreshHud();
    send(event::kStatus, payload::Status{text, enabled, responding}.toMap());
    if (onStateChange) onStateChange();
}

void ZivoVoice::send(const char* name, const EncodableValue& args) {
    channel_->invokeMethod(QString::fromLatin1(name), args);
}

void ZivoVoice::setEnabled(bool on) {
    enabled = on;
    if (!enabled && hud.caption) {
        hud.caption.reset();
        refreshHud();
    }
}

void ZivoVoice::endRecognition() {
    ++generation;
    bargeArmed = false;
    parts_.ear->endRecognition();
}

void ZivoVoice::stopAudio() {
    parts_.ear->dropGap();
    endRecognition();
    parts_.ear->stopAudio();
}

void ZivoVoice::listen() {
    parts_.ear->listen();
}

void ZivoVoice::armBargeIn() {
    parts_.ear->armBargeIn();
}

bool ZivoVoice::replySharesEngine() const {
    return parts_.reply && parts_.reply->sharesEngine();
}

void ZivoVoice::cancelPlayback() {
    if (responding && speechVoice)
        send(event::kBuddySpeech, payload::BuddySpeech{QStringLiteral("end"), {}, {}, {}}.toMap());
    ++playbackGeneration;
    responding = false;
    pendingSpeech.reset();
    if (parts_.reply) parts_.reply->cancel();
}

void ZivoVoice::finishedSpeaking() {
    if (bargeArmed) endRecognition();
    if (speechVoice) {
        send(event::kBuddySpeech, payload::BuddySpeech{QStringLiteral("end"), {}, {}, {}}.toMap());
        speechVoice.reset();
    }
    responding = false;
    if (pendingSpeech) {
        const SpeechRequest next = *pendingSpeech;
        pendingSpeech.reset();
        parts_.ear->dropGap();
        waitingForReply = false;
        beginSpeech(next);
        return;
    }
    emitStatus(enabled ? QStringLiteral("Resuming listening…") : QStringLiteral("Voice is off"));
    if (enabled) dismissWakeHUD(4);
    const int reply = playbackGeneration;
    const QString spoken = spokenText;
    scheduler_.after(platform::delaySeconds(0.1), [this, reply, spoken] {
        if (!enabled || playbackGeneration != reply || responding) return;
        echoTail = spoken;
        listen();
    });
}

void ZivoVoice::speakText(SpeechRequest request) {
    waitingForReply = false;
    parts_.ear->dropGap();
    if (responding) {
        pendingSpeech = std::move(request);
        return;
    }
    beginSpeech(request);
}

void ZivoVoice::beginSpeech(const SpeechRequest& request) {
    spokenText = request.text;
    speechVoice = request.voice;
    speechGender = request.gender;
    buddyAlignment.reset();
    lastTranscript.clear();
    endRecognition();
    responding = true;
    ++playbackGeneration;
    hud.transcript.clear();
    refreshHud();
    if (!request.voice && !request.text.isEmpty()) send(event::kGreeting, request.text);
    if (request.localOnly) {
        play([&request](VoiceReply& reply) { reply.speakOnMac(request.text); });
        return;
    }
    emitStatus(kPreparing);
    play([&request](VoiceReply& reply) { reply.start(request); });
}

void ZivoVoice::play(const std::function<void(VoiceReply&)>& start) {
    if (parts_.reply) {
        start(*parts_.reply);
        return;
    }
    const int reply = playbackGeneration;
    scheduler_.after(std::chrono::microseconds(0), [this, reply] {
        if (responding && playbackGeneration == reply) finishedSpeaking();
    });
}

void ZivoVoice::speakGreeting() {
    speakText(SpeechRequest{kGreeting, false, false, {}, {}, {}});
}

void ZivoVoice::showWakeHUD() {
    if (!enabled) return;
    if (parts_.reply) parts_.reply->prewarm();
    hideHUDTimer_.reset();
    wakePresentation.awake = true;
    hud.active = mode == QLatin1String("control") && enabled;
    if (waitingForReply && !hud.processing) hud.flashUntil = 0;
    hud.processing = waitingForReply;
    hud.status = QStringLiteral("Listening…");
    hud.speaking = responding;
    hud.thinking = false;
    refreshHud();
    dismissWakeHUD(8);
}

void ZivoVoice::dismissWakeHUD(double after) {
    hideHUDTimer_.reset();
    if (conversation) return;
    hideHUDTimer_ = scheduler_.timer(platform::delaySeconds(after), [this] {
        if (responding || waitingForReply) return;
        wakePresentation.awake = false;
        hud.active = false;
        hud.processing = false;
        hud.status = QStringLiteral("Listening for Hi Zivo…");
        hud.speaking = false;
        hud.thinking = false;
        refreshHud();
    });
}

void ZivoVoice::stopWakeTimer() {
    hideHUDTimer_.reset();
}

std::optional<QString> ZivoVoice::frontmostAppName() const {
    if (!parts_.apps) return std::nullopt;
    const std::optional<std::int64_t> front = parts_.apps->frontmostPid();
    if (!front) return std::nullopt;
    const std::optional<QString> name = parts_.apps->appIdentifier(*front);
    if (!name || name->isEmpty() || name == parts_.apps->appIdentifier(parts_.ownPid)) return std::nullopt;
    return name;
}

void ZivoVoice::refreshHud() {
    if (parts_.hud) parts_.hud->refresh(hud);
}

void ZivoVoice::hudInputLevel(double level) {
    if (parts_.hud) parts_.hud->inputLevel(level);
}

void ZivoVoice::log(const QString& line) {
    if (parts_.log) {
        parts_.log(line);
    } else {
        qCInfo(zivoVoiceLatency).noquote() << line;
    }
}

// The channel's methods.

void ZivoVoice::setHUD(const EncodableValue& args, Result result) {
    hud.enabled = args.asBool().value_or(true);
    refreshHud();
    result->success();
}

void ZivoVoice::hudCaption(const EncodableValue& args, Result result) {
    const QString* text = args.asString();
    const QString caption = text ? text->trimmed() : QString();
    if (enabled && !caption.isEmpty()) {
        hud.caption = caption;
    } else {
        hud.caption.reset();
    }
    refreshHud();
    result->success();
}

void ZivoVoice::chime(const EncodableValue& args, Result result) {
    const bool success = args.asBool().value_or(true);
    if (parts_.chime) {
        parts_.chime->stop();
        parts_.chime->play(chimeTone(success, kChimeRate), kChimeRate, {}, {});
    }
    hud.flashSuccess = success;
    hud.flashUntil = static_cast<double>(parts_.clock->wallMilliseconds()) / 1000 + (success ? 1.2 : 1.5);
    refreshHud();
    if (success) {
        succeededUntil = parts_.clock->uptime() + 1.2;
        if (onStateChange) onStateChange();
        // By then the tick has gone from the status icon.
        scheduler_.after(platform::delaySeconds(1.25), [this] {
            if (onStateChange) onStateChange();
        });
    }
    result->success();
}

void ZivoVoice::setVoice(const EncodableValue& args, Result result) {
    if (const auto wanted = payload::SetVoice::fromValue(args);
        wanted && wanted->voice && ZivoVoiceChoice::isValid(*wanted->voice)) {
        choice = *wanted->voice;
        choiceGender = ZivoVoiceChoice::gender(choice, wanted->gender);
        if (wanted->endpoint) endpoint = *wanted->endpoint;
    }
    result->success();
}

void ZivoVoice::preview(const EncodableValue&, Result result) {
    speakGreeting();
    result->success();
}

void ZivoVoice::wakeHUD(const EncodableValue&, Result result) {
    showWakeHUD();
    result->success();
}

void ZivoVoice::setMemory(const EncodableValue& args, Result result) {
    const QString state = memory_menu::normalized(payload::SetMemory::fromValue(args).state);
    if (state != memoryState) {
        memoryState = state;
        if (onStateChange) onStateChange();
    }
    result->success();
}

void ZivoVoice::pause(const EncodableValue&, Result result) {
    parts_.ear->dropGap();
    hideHUDTimer_.reset();
    waitingForReply = true;
    endRecognition();
    emitStatus(QStringLiteral("Thinking…"));
    result->success();
}

void ZivoVoice::sleep(const EncodableValue&, Result result) {
    mode = QStringLiteral("wake");
    conversation = false;
    wakePresentation.awake = false;
    hideHUDTimer_.reset();
    waitingForReply = false;
    emitStatus(QStringLiteral("Sleeping · Say Hi Zivo"));
    listen();
    result->success();
}

void ZivoVoice::hold(const EncodableValue& args, Result result) {
    held = args.asBool().value_or(false);
    if (held) {
        parts_.ear->dropGap();
        endRecognition();
    } else if (tapped) {
        listen();
    }
    result->success();
}

void ZivoVoice::resume(const EncodableValue&, Result result) {
    waitingForReply = false;
    listen();
    if (!conversation && wakePresentation.awake) dismissWakeHUD(2);
    result->success();
}

void ZivoVoice::speak(const EncodableValue& args, Result result) {
    // With nothing to play replies on, the app ends its line at once, as for a
    // host without a voice, instead of waiting for an end that says nothing.
    if (!parts_.reply) {
        result->notImplemented();
        return;
    }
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
        speech.localOnly = request->localOnly || length > kMaxCloudSpeech;
        speech.privateText = request->isPrivate.value_or(false);
        speakText(std::move(speech));
        return;
    }
    // A plain text is said in the system voice.
    const QString* text = args.asString();
    if (!text || text->isEmpty() || characterCount(*text) > kMaxSpeech) return;
    speakText(SpeechRequest{*text, true, false, {}, {}, {}});
}

void ZivoVoice::start(const EncodableValue& args, Result result) {
    const std::optional<QString> asked =
        isMapOfTexts(args) ? values::optionalTextField(*args.asMap(), key::kMode) : std::nullopt;
    mode = asked.value_or(QStringLiteral("wake"));
    log(QStringLiteral("ZivoVoice start requested (mode %1)").arg(mode));
    if (mode != QLatin1String("talk") && mode != QLatin1String("control")) mode = QStringLiteral("wake");
    conversation = mode != QLatin1String("wake");
    wakePresentation.awake = false;
    hideHUDTimer_.reset();
    waitingForReply = false;
    setEnabled(true);
    emitStatus(QStringLiteral("Requesting permission…"));
    result->success();
    // Linux asks no permission for speech or the microphone: both are granted,
    // each answer arriving later on the main loop, and heeded only while the
    // voice is still on.
    scheduler_.after(std::chrono::microseconds(0), [this] {
        if (!enabled) return;
        scheduler_.after(std::chrono::microseconds(0), [this] {
            if (enabled) listen();
        });
    });
}

void ZivoVoice::stop(const EncodableValue&, Result result) {
    setEnabled(false);
    waitingForReply = false;
    stopAudio();
    cancelPlayback();
    emitStatus(QStringLiteral("Voice is off"));
    result->success();
}

void ZivoVoice::stopSpeaking(const EncodableValue&, Result result) {
    if (responding) {
        cancelPlayback();
        finishedSpeaking();
    }
    result->success();
}

void ZivoVoice::speakLive(const EncodableValue& args, Result result) {
    const EncodableMap& map = values::mapOrEmpty(args);
    const std::optional<QString> id = values::optionalTextField(map, key::kId);
    if (id && !id->isEmpty() && characterCount(*id) <= kMaxLiveId) {
        speakText(SpeechRequest{QString(), false, values::boolField(map, key::kPrivate).value_or(false), {}, {}, *id});
    }
    result->success();
}

void ZivoVoice::liveSpeechText(const EncodableValue& args, Result result) {
    const QString* text = args.asString();
    if (text && responding && characterCount(*text) <= kMaxSpeech) spokenText = *text;
    result->success();
}

void ZivoVoice::setLive(const EncodableValue& args, Result result) {
    const bool wanted = payload::Live::fromValue(args).bargeIn;
    if (wanted != bargeInEnabled) {
        bargeInEnabled = wanted;
        // Echo cancellation follows barge-in once the microphone starts again.
        if (tapped && enabled && !responding && !waitingForReply && !held) {
            stopAudio();
            listen();
        }
    }
    result->success(payload::Live{bargeInEnabled, voiceProcessing}.toMap());
}

}  // namespace zivo::host
