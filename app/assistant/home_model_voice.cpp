// The voice session: what every host event and final utterance means, the
// voice mode with its follow-up and sleep timers, and the buddy's presence.
#include "app/assistant/home_model.h"
#include "app/assistant/voice_phrases.h"
#include "app/assistant/voice_switch_failure.h"
#include "app/assistant/zivo_voice_snapshot.h"
#include "app/backend_link/json_fields.h"
#include "app/base/background_task.h"
#include "app/host_link/voice_channel_host.h"
#include "channels/desktop_control_channel.h"
#include "channels/voice_channel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zivo::assistant {

namespace host = channels::voice::host_method;
namespace event = channels::voice::app_method;
namespace command = channels::voice::command;

namespace {

using namespace std::chrono_literals;

constexpr auto kSleepAfter = 45s;
constexpr auto kRecentSpeech = 30s;

bool answered(const HostAnswer& answer) {
    return answer.kind == HostAnswer::Kind::Value;
}

std::optional<LocalDateTime> localTimeOf(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) return std::nullopt;
    return LocalZone::system().fromInstant(Instant(std::chrono::milliseconds(*milliseconds)));
}

}  // namespace

void HomeModel::startVoice(BuddyVoiceLink* buddy) {
    buddy_ = buddy;
    ports_.host.setEventHandler(
        [this](QString method, engine::EncodableValue arguments) { return voiceEvent(method, std::move(arguments)); });
    ports_.presence.setVoiceAvailable();
    if (mounted_) {
        state_.muted = ports_.preferences.boolValue(QStringLiteral("voice_muted")).value_or(false);
        state_.bargeIn = ports_.preferences.boolValue(QStringLiteral("barge_in")).value_or(true);
        publish();
    }
    if (buddy_) {
        buddy_->setMuted(state_.muted);
        buddy_->setHoldCallback([this](bool hold) { return holdMic(hold); });
    }
    runInBackground(configureLive(), QStringLiteral("live settings"));
}

QCoro::Task<void> HomeModel::voiceEvent(QString method, engine::EncodableValue arguments) {
    if (!mounted_) co_return;
    co_await handleVoiceEvent(method, arguments);
}

QCoro::Task<void> HomeModel::handleVoiceEvent(const QString& method, const engine::EncodableValue& arguments) {
    if (method == u"inputLevel") {
        const Json value = jsonOf(arguments);
        double level = value.is_number() ? value.get<double>() : 0;
        level = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0;
        state_.inputLevel = level;
        publish();
        ports_.presence.setInputLevel(level);
    } else if (method == u"status") {
        if (const auto status = channels::voice::Status::fromValue(arguments)) onStatus(*status);
    } else if (method == u"transcript") {
        const QString* text = arguments.asString();
        if (!text || !state_.voiceOn) co_return;
        state_.transcript = *text;
        publish();
    } else if (method == u"utterance") {
        const auto utterance = channels::voice::Utterance::fromValue(arguments);
        if (!utterance || !state_.voiceOn) co_return;
        co_await onUtterance(*utterance);
    } else if (method == u"bargeIn") {
        const auto bargeIn = channels::voice::BargeIn::fromValue(arguments);
        if (!bargeIn || !state_.voiceOn) co_return;
        onBargeIn(*bargeIn);
    } else if (method == u"liveSpeechFailed") {
        const std::optional<QString> reply = state_.liveSpokenReply;
        state_.liveSpeechFailed = true;
        state_.liveSpokenReply.reset();
        publish();
        if (reply && !state_.busy) co_await say(*reply);
    } else if (method == u"buddySpeech") {
        if (buddy_) buddy_->onBuddySpeech(jsonOf(arguments));
    } else if (method == u"voiceError") {
        if (const QString* text = arguments.asString(); text && voiceNotice_.admit(*text)) notify(*text);
    } else if (method == u"greeting") {
        const QString* text = arguments.asString();
        if (!text) co_return;
        state_.answer = *text;
        publish();
    } else if (method == u"menuCommand") {
        if (const QString* text = arguments.asString()) co_await menuCommand(*text);
    }
}

void HomeModel::onStatus(const channels::voice::Status& status) {
    const LivePhase phaseBefore = live_.phase();
    const bool started = !state_.speaking && status.speaking;
    const bool ended = state_.speaking && !status.speaking;
    if (status.speaking && status.text == QString::fromUtf8(channels::voice::kSpeakingCloudText)) voiceNotice_.clear();
    state_.voiceStatus = status.text;
    state_.voiceOn = status.enabled;
    state_.speaking = status.speaking;
    if (status.speaking || !status.enabled) state_.inputLevel = 0;
    publish();
    if (state_.inputLevel == 0) ports_.presence.setInputLevel(0);
    if (started) {
        live_.speaking(true);
        // The reply has begun, unless it is the buddy's own line.
        if (!(buddy_ && buddy_->speaking())) {
            spokenTurnTimer_.reset();
            state_.spokenTurn = false;
            publish();
        }
    } else if (ended) {
        live_.speaking(false, state_.answer);
        if (state_.followUpUntil) {
            state_.followUpUntil = live_.open() ? live_.until() : std::nullopt;
            if (!state_.followUpUntil) state_.pending.reset();
            publish();
            armConversationSleep();
        }
    }
    if (phaseBefore != LivePhase::followUp && live_.phase() == LivePhase::followUp && state_.mode == u"wake") {
        sendWithoutWaiting(host::kWakeHud, nullptr);
    }
}

QCoro::Task<void> HomeModel::onUtterance(channels::voice::Utterance utterance) {
    const QString text = utterance.text;
    state_.micPaused = true;
    state_.inputLevel = 0;
    state_.heard = utterance;
    state_.spokenTurn = state_.mode == u"control"
                            ? false
                            : state_.mode == u"talk" || zivoWakeRequest(text).has_value() || followUpOpen();
    spokenTurnTimer_.reset();
    state_.transcript.clear();
    publish();
    ports_.presence.setInputLevel(0);
    co_await processUtterance(text);
}

void HomeModel::onBargeIn(const channels::voice::BargeIn& bargeIn) {
    live_.bargeIn(bargeIn.stopOnly);
    state_.followUpUntil = live_.until();
    state_.liveSpokenReply.reset();
    state_.transcript = bargeIn.stopOnly ? QString() : bargeIn.text;
    state_.speaking = false;
    publish();
}

QCoro::Task<void> HomeModel::menuCommand(const QString& value) {
    if (value == QLatin1String(command::kTalk)) {
        co_await toggleVoice(true, QStringLiteral("talk"));
    } else if (value == QLatin1String(command::kControl)) {
        co_await enterControl();
    } else if (value == QLatin1String(command::kStopVoice)) {
        if (controlling()) {
            co_await exitControl();
        } else if (state_.mode == u"talk") {
            co_await endConversation();
        } else {
            co_await toggleVoice(false);
        }
    } else if (value == QLatin1String(command::kToggleHandsFree)) {
        co_await toggleVoice(!(state_.voiceOn && state_.mode == u"wake"), QStringLiteral("wake"), true);
    } else if (value == QLatin1String(command::kOpenSettings)) {
        emit roomRequested(QStringLiteral("voice"));
    } else if (value == QLatin1String(command::kOpenMemory)) {
        emit roomRequested(QStringLiteral("memory"));
    } else if (value == QLatin1String(command::kMemoryPause1h)) {
        co_await ports_.memory.pauseForAnHour();
    } else if (value == QLatin1String(command::kMemoryPauseTomorrow)) {
        co_await ports_.memory.pauseUntilTomorrow();
    } else if (value == QLatin1String(command::kMemoryResume)) {
        co_await ports_.memory.resume();
    } else if (value == QLatin1String(command::kMemoryOff)) {
        co_await ports_.memory.turnOff();
    }
}

bool HomeModel::followUpOpen() const {
    return state_.followUpUntil && *state_.followUpUntil > ports_.clock.nowInstant();
}

QCoro::Task<void> HomeModel::processUtterance(QString text) {
    if (state_.mode == u"control") {
        co_await controlCommand(text);
        co_return;
    }
    const std::optional<QString> request = zivoWakeRequest(text);
    if (state_.mode != u"talk" && !request && !followUpOpen()) {
        rememberHeard(text);
        co_await resumeListening();
        co_return;
    }
    if (request) text = *request;
    const QString phrase = controlPhrase(text);

    if (!request && isConversationEnd(text)) {
        live_.end();
        const QString reply = conversationEndReply(text);
        if (mounted_) {
            state_.followUpUntil.reset();
            assistant::addMessage(state_.messages, {QStringLiteral("You"), text, std::nullopt});
            assistant::addMessage(state_.messages, {QStringLiteral("Zivo"), reply, std::nullopt});
            publish();
        }
        if (state_.mode == u"talk") {
            co_await say(reply, false);
            co_await endConversation();
        } else {
            co_await say(reply);
        }
        co_return;
    }
    if (phrase == u"stop listening") {
        co_await toggleVoice(false, QStringLiteral("wake"), true);
        co_return;
    }
    if (phrase == u"stop talking" || isGoodbye(phrase)) {
        if (state_.mode == u"talk") {
            co_await endConversation();
        } else {
            co_await toggleVoice(false);
        }
        co_return;
    }
    if (isControlStart(text)) {
        co_await enterControl();
        co_return;
    }
    const HostAnswer hud = co_await hostCall(host::kWakeHud);
    if (hud.kind == HostAnswer::Kind::Error) throw std::runtime_error("wakeHUD failed: " + hud.message.toStdString());
    if (!text.trimmed().isEmpty()) {
        co_await refreshContextApp();
        live_.heard();
        co_await askZivo(text, TurnFlags{false, true});
    } else {
        co_await startActiveListening();
    }
}

QCoro::Task<void> HomeModel::toggleVoice(bool on, QString mode, bool remember) {
    if (mode == u"wake" && (on || remember)) {
        co_await ports_.preferences.setBool(QStringLiteral("hands_free_enabled"), on);
        if (!mounted_) co_return;
    }
    const bool leavingControl = state_.mode == u"control" && (!on || mode != u"control");
    sleepTimer_.reset();
    live_.reset();
    if (mounted_) {
        ++state_.voiceEpoch;
        state_.micPaused = false;
        state_.pending.reset();
        state_.followUpUntil.reset();
        state_.spokenTurn = false;
        state_.talkOpen = on && mode == u"talk";
        state_.mode = on ? mode : QStringLiteral("wake");
        state_.voiceOn = on;
        state_.voiceStatus = on ? QStringLiteral("Starting…") : QStringLiteral("Voice is off");
        publish();
    }
    std::optional<HostAnswer> answer;
    try {
        Json arguments = nullptr;
        if (on) {
            arguments = Json::object();
            arguments[channels::voice::key::kMode] = json::fromQString(mode);
        }
        answer = co_await hostCall(on ? host::kStart : host::kStop, std::move(arguments));
    } catch (...) {
    }
    const bool started = answer && answered(*answer);
    if (started && mounted_ && on && mode == u"talk") armConversationSleep();
    if (!started && mounted_) {
        const QString failure = voiceSwitchFailure(on, answer);
        state_.voiceOn = false;
        state_.voiceStatus = failure;
        publish();
    }
    if (leavingControl) co_await hudCaption(std::nullopt);
}

QCoro::Task<void> HomeModel::toggleTalk() {
    if (state_.voiceOn && state_.mode == u"talk") {
        co_await endConversation();
    } else {
        co_await toggleVoice(true, QStringLiteral("talk"));
    }
}

QCoro::Task<void> HomeModel::endConversation() {
    if (ports_.preferences.boolValue(QStringLiteral("hands_free_enabled")).value_or(true)) {
        co_await toggleVoice(true, QStringLiteral("wake"));
    } else {
        co_await toggleVoice(false, QStringLiteral("talk"));
    }
}

QCoro::Task<void> HomeModel::enterControl() {
    co_await toggleVoice(true, QStringLiteral("control"));
    if (!mounted_ || !controlling()) co_return;
    co_await hudCaption(QStringLiteral("Voice control on. Say a command."));
    try {
        co_await say(QStringLiteral("Voice control on."));
    } catch (...) {
    }
}

QCoro::Task<void> HomeModel::exitControl() {
    if (ports_.preferences.boolValue(QStringLiteral("hands_free_enabled")).value_or(true)) {
        co_await toggleVoice(true, QStringLiteral("wake"));
    } else {
        co_await toggleVoice(false, QStringLiteral("control"));
    }
    if (!mounted_) co_return;
    try {
        co_await say(QStringLiteral("Voice control off."));
    } catch (...) {
    }
}

QCoro::Task<void> HomeModel::controlCommand(QString text) {
    const QString spoken = zivoWakeRequest(text).value_or(text).trimmed();
    if (isControlStop(spoken)) {
        co_await exitControl();
    } else if (!spoken.isEmpty()) {
        co_await refreshContextApp();
        co_await askZivo(spoken, TurnFlags{true, true});
    } else {
        co_await resumeListening();
    }
}

QCoro::Task<void> HomeModel::startActiveListening() {
    if (!(state_.voiceOn && state_.mode == u"talk")) co_await toggleVoice(true, QStringLiteral("talk"));
    if (!mounted_) co_return;
    state_.answer = QStringLiteral("Yes?");
    publish();
    co_await say(QStringLiteral("Yes?"));
}

QCoro::Task<void> HomeModel::resumeListening() {
    if (mounted_) {
        state_.micPaused = false;
        state_.spokenTurn = false;
        publish();
    }
    const HostAnswer answer = co_await hostCall(host::kResume);
    if (answer.kind == HostAnswer::Kind::Error) {
        throw std::runtime_error("resume failed: " + answer.message.toStdString());
    }
}

void HomeModel::armConversationSleep() {
    sleepTimer_.reset();
    if (state_.mode == u"control") return;
    sleepTimer_ = ports_.timers.start(kSleepAfter, [this] { sleepNow(); });
}

void HomeModel::sleepNow() {
    if (!mounted_ || !state_.voiceOn || state_.mode == u"control") return;
    // An answer still being worked on or spoken keeps the conversation awake.
    if (state_.busy || state_.speaking) {
        armConversationSleep();
        return;
    }
    state_.mode = QStringLiteral("wake");
    state_.followUpUntil.reset();
    state_.pending.reset();
    state_.transcript.clear();
    state_.voiceStatus = QStringLiteral("Sleeping · Say Hi Zivo");
    state_.micPaused = false;
    publish();
    sendWithoutWaiting(host::kSleep, nullptr);
}

QCoro::Task<void> HomeModel::chime(bool success) {
    co_await hostCall(host::kChime, success);
}

QCoro::Task<void> HomeModel::hudCaption(std::optional<QString> text) {
    Json caption = nullptr;
    if (text) caption = json::fromQString(*text);
    co_await hostCall(host::kHudCaption, std::move(caption));
}

QCoro::Task<void> HomeModel::refreshContextApp() {
    try {
        const HostAnswer answer = co_await ports_.desktopControl.call(
            QString::fromLatin1(channels::desktop_control::host_method::kFrontmostApp), nullptr);
        const QString name = textAt(answer.value, channels::desktop_control::key::kName).trimmed();
        // Zivo itself is never the app a request is about.
        if (mounted_ && answered(answer) && !name.isEmpty() && name.toLower() != u"zivo") {
            state_.contextApp = name;
            publish();
        }
    } catch (...) {
    }
}

void HomeModel::rememberHeard(const QString& text) {
    if (!ports_.memory.capturing() || state_.speaking) return;
    const channels::voice::Utterance heard = std::exchange(state_.heard, {});
    HeardSegment segment;
    segment.text = text;
    segment.app = heard.app;
    segment.confidence = heard.confidence;
    segment.start = localTimeOf(heard.start);
    segment.end = localTimeOf(heard.end);
    segment.onDevice = heard.onDevice;
    if (state_.lastSaidAt && ports_.clock.nowInstant() - *state_.lastSaidAt < kRecentSpeech) {
        segment.recentSpeech = state_.lastSaid;
    }
    runInBackground(ports_.memory.capture(std::move(segment)), QStringLiteral("memory capture"));
}

void HomeModel::syncPresence() {
    ports_.presence.configure(state_.muted, buddy_ ? buddy_->reactsToVoice() : true);
    VoiceSnapshotInputs in;
    in.buddySpeaking = buddy_ && buddy_->speaking();
    in.transcript = state_.transcript;
    in.phase = live_.phase();
    in.mode = state_.mode;
    in.replyText = state_.liveReply.value_or(state_.answer);
    in.speaking = state_.speaking;
    in.spokenTurn = state_.spokenTurn;
    in.talkOpen = state_.talkOpen;
    in.voiceOn = state_.voiceOn;
    ports_.presence.update(zivoVoiceSnapshot(in));
}

QCoro::Task<void> HomeModel::holdMic(bool hold) {
    co_await hostCall(host::kHold, hold);
}

QCoro::Task<void> HomeModel::configureVoice(QString voice) {
    if (mounted_) {
        state_.voice = voice;
        publish();
    }
    Json arguments = Json::object();
    arguments[channels::voice::key::kVoice] = json::fromQString(voice);
    // The backend this window asks (a test's own port too), not a fixed one.
    arguments[channels::voice::key::kEndpoint] =
        json::fromQString(ports_.backend.base().toString(QUrl::StripTrailingSlash));
    arguments[channels::voice::key::kGender] = json::fromQString(ports_.cloudVoice.gender());
    const HostAnswer answer = co_await hostCall(host::kSetVoice, std::move(arguments));
    if (answer.kind == HostAnswer::Kind::Error) {
        throw std::runtime_error("setVoice failed: " + answer.message.toStdString());
    }
}

void HomeModel::voiceSettingsChanged() {
    if (voiceChoice() != state_.voice) runInBackground(configureVoice(voiceChoice()), QStringLiteral("voice choice"));
}

QCoro::Task<void> HomeModel::previewVoice() {
    bool previewed = false;
    try {
        co_await configureVoice(voiceChoice());
        previewed = answered(co_await hostCall(host::kPreview));
    } catch (...) {
    }
    if (!previewed && buddy_) {
        try {
            co_await buddy_->previewSystemVoice();
            previewed = true;
        } catch (...) {
        }
    }
    if (!previewed && mounted_) {
        state_.voiceStatus = QStringLiteral("The system voice couldn’t play the preview.");
        publish();
    }
}

QCoro::Task<void> HomeModel::configureLive() {
    Json arguments = Json::object();
    arguments[channels::voice::key::kBargeIn] = state_.bargeIn;
    try {
        co_await hostCall(host::kSetLive, std::move(arguments));
    } catch (...) {
    }
}

QCoro::Task<void> HomeModel::setBargeIn(bool on) {
    if (mounted_) {
        state_.bargeIn = on;
        publish();
    }
    co_await ports_.preferences.setBool(QStringLiteral("barge_in"), on);
    co_await configureLive();
}

QCoro::Task<void> HomeModel::setLiveConversation(bool on) {
    live_.setEnabled(on);
    co_await ports_.preferences.setBool(QStringLiteral("live_conversation"), on);
    if (mounted_) publish();
}

QCoro::Task<void> HomeModel::toggleMute() {
    flipMuted();
    const bool muted = state_.muted;
    if (buddy_) buddy_->setMuted(muted);
    if (muted) {
        if (buddy_) co_await buddy_->stop();
        if (state_.speaking) co_await hostCall(host::kStopSpeaking);
    }
    co_await ports_.preferences.setBool(QStringLiteral("voice_muted"), muted);
}

bool HomeModel::wakeStandby() const {
    return state_.voiceOn && state_.mode == u"wake" && !state_.orbFlash && !state_.busy && !state_.speaking &&
           !state_.micPaused && !followUpOpen();
}

bool HomeModel::controlling() const {
    return state_.voiceOn && state_.mode == u"control";
}

}  // namespace zivo::assistant
