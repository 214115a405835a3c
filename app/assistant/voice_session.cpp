// The voice session: what every host event and final utterance means, the
// voice mode with its follow-up and sleep timers, and the voice's own settings.
#include "app/assistant/voice_session.h"

#include "app/assistant/control_caption.h"
#include "app/assistant/home_model.h"
#include "app/assistant/voice_phrases.h"
#include "app/assistant/voice_switch_failure.h"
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

// The quiet time after which sleepNow puts a conversation back to waiting for the wake phrase.
constexpr auto kSleepAfter = 45s;
// How long the app's own last words are still attached to a heard segment as recent speech.
constexpr auto kRecentSpeech = 30s;

bool answered(const HostAnswer& answer) {
    return answer.kind == HostAnswer::Kind::Value;
}

std::optional<LocalDateTime> localTimeOf(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) return std::nullopt;
    return LocalZone::system().fromInstant(Instant(std::chrono::milliseconds(*milliseconds)));
}

// Takes the task by value so that this coroutine owns it. The caller drops the result, so an
// exception has to end here; nobody would be left to receive it.
QCoro::Task<void> ignoringFailure(QCoro::Task<HostAnswer> call) {
    try {
        co_await call;
    } catch (...) {
    }
}

}  // namespace

VoiceSession::VoiceSession(HomeModel& home)
    : home_(home),
      live_(home.ports_.preferences.boolValue(QStringLiteral("live_conversation")).value_or(true), home.ports_.clock,
            home.ports_.timers) {}

VoiceSession::~VoiceSession() = default;

bool VoiceSession::mounted() const {
    return home_.mounted();
}

void VoiceSession::changed() {
    if (mounted()) home_.publish();
}

QCoro::Task<HostAnswer> VoiceSession::hostCall(const char* method, Json arguments) {
    co_return co_await home_.ports_.host.call(QString::fromLatin1(method), std::move(arguments));
}

void VoiceSession::sendWithoutWaiting(const char* method, Json arguments) {
    ignoringFailure(hostCall(method, std::move(arguments)));
}

// Installs the host's event handler, then loads the stored settings. The buddy's mute and the live
// settings are sent afterwards because both are taken from the state filled here.
void VoiceSession::start(BuddyVoiceLink* buddy) {
    buddy_ = buddy;
    home_.ports_.host.setEventHandler(
        [this](QString method, engine::EncodableValue arguments) { return voiceEvent(method, std::move(arguments)); });
    home_.ports_.presence.setVoiceAvailable();
    if (mounted()) {
        state_.muted = home_.ports_.preferences.boolValue(QStringLiteral("voice_muted")).value_or(false);
        state_.bargeIn = home_.ports_.preferences.boolValue(QStringLiteral("barge_in")).value_or(true);
        changed();
    }
    if (buddy_) {
        buddy_->setMuted(state_.muted);
        buddy_->setHoldCallback([this](bool hold) { return holdMic(hold); });
    }
    runInBackground(configureLive(), QStringLiteral("live settings"));
}

// Undoes start. The timers and callbacks capture this object, so they are released before it goes
// away. The host is told to stop only if it was listening or speaking, and its answer is not
// awaited.
void VoiceSession::dispose() {
    const bool hostBusy = state_.voiceOn || state_.speaking;
    spokenTurnTimer_.reset();
    sleepTimer_.reset();
    live_.dispose();
    home_.ports_.host.setEventHandler(nullptr);
    if (buddy_) buddy_->setHoldCallback(nullptr);
    if (hostBusy) sendWithoutWaiting(host::kStop, nullptr);
}

// Takes its arguments by value: they live in this coroutine's frame, so the references handed to
// handleVoiceEvent stay valid across its waits.
QCoro::Task<void> VoiceSession::voiceEvent(QString method, engine::EncodableValue arguments) {
    if (!mounted()) co_return;
    co_await handleVoiceEvent(method, arguments);
}

// Routes one host event by name. Unknown names and arguments that can't be read are ignored, and
// transcripts, utterances and barge-ins that arrive while voice is off are dropped.
QCoro::Task<void> VoiceSession::handleVoiceEvent(const QString& method, const engine::EncodableValue& arguments) {
    if (method == u"inputLevel") {
        const Json value = jsonOf(arguments);
        double level = value.is_number() ? value.get<double>() : 0;
        // Infinite and NaN levels become 0 and others are held within 0 to 1, so 1.7 counts as 1.
        // The finite check is needed because clamp would let NaN through.
        level = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0;
        // Only the buddy's presence and the window's frame follow the level:
        // publishing it would make every room look again some thirty times a
        // second.
        state_.inputLevel = level;
        home_.ports_.presence.setInputLevel(level);
        if (mounted()) home_.levelHeard(level);
    } else if (method == u"status") {
        if (const auto status = channels::voice::Status::fromValue(arguments)) onStatus(*status);
    } else if (method == u"transcript") {
        const QString* text = arguments.asString();
        if (!text || !state_.voiceOn) co_return;
        state_.transcript = *text;
        changed();
    } else if (method == u"utterance") {
        const auto utterance = channels::voice::Utterance::fromValue(arguments);
        if (!utterance || !state_.voiceOn) co_return;
        co_await onUtterance(*utterance);
    } else if (method == u"bargeIn") {
        const auto bargeIn = channels::voice::BargeIn::fromValue(arguments);
        if (!bargeIn || !state_.voiceOn) co_return;
        onBargeIn(*bargeIn);
    } else if (method == u"liveSpeechFailed") {
        // Copied before liveSpeechFailed runs, so the text is still at hand to be spoken the
        // ordinary way whatever that call does to the state.
        const std::optional<QString> reply = home_.state().liveSpokenReply;
        home_.liveSpeechFailed();
        if (reply && !home_.state().busy) co_await home_.say(*reply);
    } else if (method == u"buddySpeech") {
        if (buddy_) buddy_->onBuddySpeech(jsonOf(arguments));
    } else if (method == u"voiceError") {
        // An error text is shown only if voiceNotice_ admits it; onStatus clears that memory once
        // a status reports cloud speech.
        if (const QString* text = arguments.asString(); text && voiceNotice_.admit(*text)) home_.notify(*text);
    } else if (method == u"greeting") {
        const QString* text = arguments.asString();
        if (!text) co_return;
        home_.showAnswer(*text);
    } else if (method == u"menuCommand") {
        if (const QString* text = arguments.asString()) co_await menuCommand(*text);
    }
}

// Takes over the host's status and acts on changes in it. The old phase and the start and end of
// speech are worked out first, because the assignments below overwrite the values they compare.
void VoiceSession::onStatus(const channels::voice::Status& status) {
    const LivePhase phaseBefore = live_.phase();
    const bool started = !state_.speaking && status.speaking;
    const bool ended = state_.speaking && !status.speaking;
    if (status.speaking && status.text == QString::fromUtf8(channels::voice::kSpeakingCloudText)) voiceNotice_.clear();
    state_.voiceStatus = status.text;
    state_.voiceOn = status.enabled;
    state_.speaking = status.speaking;
    if (status.speaking || !status.enabled) state_.inputLevel = 0;
    changed();
    if (state_.inputLevel == 0) home_.ports_.presence.setInputLevel(0);
    if (started) {
        live_.speaking(true);
        // The reply has begun, unless it is the buddy's own line.
        if (!(buddy_ && buddy_->speaking())) {
            spokenTurnTimer_.reset();
            state_.spokenTurn = false;
            changed();
        }
    } else if (ended) {
        live_.speaking(false, home_.state().answer);
        // The follow-up time is counted again from the end of speech, so a long spoken answer does
        // not use it up. The sleep timer restarts with it.
        if (home_.state().followUpUntil) {
            home_.followUpFrom(live_.open() ? live_.until() : std::nullopt);
            armConversationSleep();
        }
    }
    // Compared with the phase at the top, so the HUD is asked for once on entering the follow-up
    // and not on each status during it.
    if (phaseBefore != LivePhase::followUp && live_.phase() == LivePhase::followUp && state_.mode == u"wake") {
        sendWithoutWaiting(host::kWakeHud, nullptr);
    }
}

// Takes in a final utterance. The microphone is marked as paused while it is handled;
// resumeListening, toggleVoice, openMic or sleepNow clears the mark. The utterance is kept in
// `heard` because processUtterance gets only its text, while rememberHeard also needs the app,
// times and confidence.
QCoro::Task<void> VoiceSession::onUtterance(channels::voice::Utterance utterance) {
    const QString text = utterance.text;
    state_.micPaused = true;
    state_.inputLevel = 0;
    state_.heard = utterance;
    // In talk mode any utterance is a spoken turn; in wake mode it needs the wake phrase or an
    // open follow-up. Control commands do not count as one.
    state_.spokenTurn = state_.mode == u"control"
                            ? false
                            : state_.mode == u"talk" || zivoWakeRequest(text).has_value() || followUpOpen();
    // A timer left from the previous turn would otherwise end this one.
    spokenTurnTimer_.reset();
    state_.transcript.clear();
    changed();
    home_.ports_.presence.setInputLevel(0);
    co_await processUtterance(text);
}

void VoiceSession::onBargeIn(const channels::voice::BargeIn& bargeIn) {
    // Goes first, because bargedIn is given the follow-up end that live_ holds after the
    // interruption.
    live_.bargeIn(bargeIn.stopOnly);
    home_.bargedIn(live_.until());
    state_.transcript = bargeIn.stopOnly ? QString() : bargeIn.text;
    state_.speaking = false;
    changed();
}

QCoro::Task<void> VoiceSession::menuCommand(const QString& value) {
    if (value == QLatin1String(command::kTalk)) {
        co_await toggleVoice(true, QStringLiteral("talk"));
    } else if (value == QLatin1String(command::kControl)) {
        co_await enterControl();
    } else if (value == QLatin1String(command::kStopVoice)) {
        // Control and talk go through their own exits, which return to wake mode if hands-free is
        // enabled; in wake mode voice is switched off.
        if (controlling()) {
            co_await exitControl();
        } else if (state_.mode == u"talk") {
            co_await endConversation();
        } else {
            co_await toggleVoice(false);
        }
    } else if (value == QLatin1String(command::kToggleHandsFree)) {
        // Off only if voice is already on in wake mode; from talk or control this switches to wake
        // mode instead. The last argument stores the choice even when it is off.
        co_await toggleVoice(!(state_.voiceOn && state_.mode == u"wake"), QStringLiteral("wake"), true);
    } else if (value == QLatin1String(command::kOpenSettings)) {
        emit home_.roomRequested(QStringLiteral("voice"));
    } else if (value == QLatin1String(command::kOpenMemory)) {
        emit home_.roomRequested(QStringLiteral("memory"));
    } else if (value == QLatin1String(command::kMemoryPause1h)) {
        co_await home_.ports_.memory.pauseForAnHour();
    } else if (value == QLatin1String(command::kMemoryPauseTomorrow)) {
        co_await home_.ports_.memory.pauseUntilTomorrow();
    } else if (value == QLatin1String(command::kMemoryResume)) {
        co_await home_.ports_.memory.resume();
    } else if (value == QLatin1String(command::kMemoryOff)) {
        co_await home_.ports_.memory.turnOff();
    }
}

bool VoiceSession::followUpOpen() const {
    const std::optional<Instant>& until = home_.state().followUpUntil;
    return until && *until > home_.ports_.clock.nowInstant();
}

// Decides what an utterance means, and the order matters. Control mode takes everything as a
// command. Otherwise speech not meant for the app is set aside, then come the closing words, the
// stop phrases and the switch to control, and what is left is a question for askZivo.
QCoro::Task<void> VoiceSession::processUtterance(QString text) {
    if (state_.mode == u"control") {
        co_await controlCommand(text);
        co_return;
    }
    const std::optional<QString> request = zivoWakeRequest(text);
    // Wake mode without a wake phrase or open follow-up: the words are not a request. They go to
    // memory if it is capturing, and listening has to be resumed because onUtterance paused it.
    if (state_.mode != u"talk" && !request && !followUpOpen()) {
        rememberHeard(text);
        co_await resumeListening();
        co_return;
    }
    if (request) text = *request;
    const QString phrase = controlPhrase(text);

    // Closing words count only without a wake phrase; with one, the text goes on to the checks
    // below.
    if (!request && isConversationEnd(text)) {
        live_.end();
        const QString reply = conversationEndReply(text);
        home_.conversationEnded(text, reply);
        if (state_.mode == u"talk") {
            co_await home_.say(reply, false);
            co_await endConversation();
        } else {
            co_await home_.say(reply);
        }
        co_return;
    }
    if (phrase == u"stop listening") {
        // Also stores hands-free as off, so endConversation and exitControl will not return to
        // wake mode later.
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
    // An error here ends the turn before the question is asked.
    if (hud.kind == HostAnswer::Kind::Error) throw std::runtime_error("wakeHUD failed: " + hud.message.toStdString());
    // Just "hey zivo" leaves an empty text, which opens a conversation with "Yes?" instead of
    // asking anything. With a question, the context app is refreshed first so that it is up to
    // date when askZivo runs.
    if (!text.trimmed().isEmpty()) {
        co_await refreshContextApp();
        live_.heard();
        co_await home_.askZivo(text, TurnFlags{false, true});
    } else {
        co_await startActiveListening();
    }
}

// The one place that switches voice on, off or between modes. It stores the hands-free choice if
// asked, resets the state to the new mode, then calls the host and corrects the state if that
// fails. The state changes before the host answers, so the window shows "Starting…" during the
// wait.
QCoro::Task<void> VoiceSession::toggleVoice(bool on, QString mode, bool remember) {
    if (mode == u"wake" && (on || remember)) {
        co_await home_.ports_.preferences.setBool(QStringLiteral("hands_free_enabled"), on);
        if (!mounted()) co_return;
    }
    // Has to be worked out before the mode is overwritten below; it decides whether the control
    // caption is cleared at the end.
    const bool leavingControl = state_.mode == u"control" && (!on || mode != u"control");
    // The old mode's sleep timer would otherwise fire in the new mode and put it to sleep.
    sleepTimer_.reset();
    live_.reset();
    if (mounted()) {
        ++state_.voiceEpoch;
        state_.micPaused = false;
        state_.spokenTurn = false;
        state_.talkOpen = on && mode == u"talk";
        // Switched off, the mode is wake whatever was passed in.
        state_.mode = on ? mode : QStringLiteral("wake");
        state_.voiceOn = on;
        state_.voiceStatus = on ? QStringLiteral("Starting…") : QStringLiteral("Voice is off");
        // The follow-up ends with the old mode; the model shows both changes.
        home_.clearFollowUp();
    }
    // Stays empty if the call throws, so voiceSwitchFailure can tell a failed call from an answer
    // that is not a value.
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
    // Only a started conversation falls asleep by timer; wake mode is already waiting for the wake
    // phrase.
    if (started && mounted() && on && mode == u"talk") armConversationSleep();
    if (!started && mounted()) {
        const QString failure = voiceSwitchFailure(on, answer);
        state_.voiceOn = false;
        state_.voiceStatus = failure;
        changed();
    }
    // Runs after a failed switch too, so the caption does not outlast control mode.
    if (leavingControl) co_await hudCaption(std::nullopt);
}

QCoro::Task<void> VoiceSession::toggleTalk() {
    if (state_.voiceOn && state_.mode == u"talk") {
        co_await endConversation();
    } else {
        co_await toggleVoice(true, QStringLiteral("talk"));
    }
}

// Leaves the conversation for wake mode, or for silence if hands-free is stored as off; without a
// stored value it counts as on. Passing "talk" when switching off keeps toggleVoice from writing
// that preference.
QCoro::Task<void> VoiceSession::endConversation() {
    if (home_.ports_.preferences.boolValue(QStringLiteral("hands_free_enabled")).value_or(true)) {
        co_await toggleVoice(true, QStringLiteral("wake"));
    } else {
        co_await toggleVoice(false, QStringLiteral("talk"));
    }
}

QCoro::Task<void> VoiceSession::enterControl() {
    co_await toggleVoice(true, QStringLiteral("control"));
    // toggleVoice sets voiceOn to false when the host refuses, so a failed start is not announced
    // as a success.
    if (!mounted() || !controlling()) co_return;
    co_await hudCaption(QStringLiteral("Voice control on. Say a command."));
    try {
        co_await home_.say(QStringLiteral("Voice control on."));
    } catch (...) {
    }
}

QCoro::Task<void> VoiceSession::exitControl() {
    if (home_.ports_.preferences.boolValue(QStringLiteral("hands_free_enabled")).value_or(true)) {
        co_await toggleVoice(true, QStringLiteral("wake"));
    } else {
        // The mode passed is not "wake", so the stored hands-free choice stays as it is.
        co_await toggleVoice(false, QStringLiteral("control"));
    }
    if (!mounted()) co_return;
    try {
        co_await home_.say(QStringLiteral("Voice control off."));
    } catch (...) {
    }
}

// The wake phrase is optional here: "zivo, open mail" and "open mail" both give "open mail". "Stop
// listening" leaves control mode, whereas in the other modes it switches voice off. A bare wake
// phrase only resumes listening.
QCoro::Task<void> VoiceSession::controlCommand(QString text) {
    const QString spoken = zivoWakeRequest(text).value_or(text).trimmed();
    if (isControlStop(spoken)) {
        co_await exitControl();
    } else if (!spoken.isEmpty()) {
        co_await refreshContextApp();
        co_await home_.askZivo(spoken, TurnFlags{true, true});
    } else {
        co_await resumeListening();
    }
}

// Leaves a conversation that is already running as it is, since toggleVoice would reset its
// follow-up and start the host again.
QCoro::Task<void> VoiceSession::startActiveListening() {
    if (!(state_.voiceOn && state_.mode == u"talk")) co_await toggleVoice(true, QStringLiteral("talk"));
    if (!mounted()) co_return;
    home_.showAnswer(QStringLiteral("Yes?"));
    co_await home_.say(QStringLiteral("Yes?"));
}

// Ends the pause set by onUtterance, first in the state and then at the host. An error answer is
// thrown: controlFeedback swallows it, while processUtterance and controlCommand pass it on.
QCoro::Task<void> VoiceSession::resumeListening() {
    if (mounted()) {
        state_.micPaused = false;
        state_.spokenTurn = false;
        changed();
    }
    const HostAnswer answer = co_await hostCall(host::kResume);
    if (answer.kind == HostAnswer::Kind::Error) {
        throw std::runtime_error("resume failed: " + answer.message.toStdString());
    }
}

// Starts the quiet time afresh, replacing a timer that is still running. Control mode gets none,
// so it lasts until it is left.
void VoiceSession::armConversationSleep() {
    sleepTimer_.reset();
    if (state_.mode == u"control") return;
    sleepTimer_ = home_.ports_.timers.start(kSleepAfter, [this] { sleepNow(); });
}

// Puts a quiet conversation back into wake mode. Voice stays on and the host is told to sleep
// rather than stop, so the wake phrase can start the next one. The state is checked again because
// it may have changed since the timer was armed.
void VoiceSession::sleepNow() {
    if (!mounted() || !state_.voiceOn || state_.mode == u"control") return;
    // An answer still being worked on or spoken keeps the conversation awake.
    if (home_.state().busy || state_.speaking) {
        armConversationSleep();
        return;
    }
    state_.mode = QStringLiteral("wake");
    state_.transcript.clear();
    state_.voiceStatus = QStringLiteral("Sleeping · Say Hi Zivo");
    state_.micPaused = false;
    home_.clearFollowUp();
    sendWithoutWaiting(host::kSleep, nullptr);
}

QCoro::Task<void> VoiceSession::chime(bool success) {
    co_await hostCall(host::kChime, success);
}

QCoro::Task<void> VoiceSession::hudCaption(std::optional<QString> text) {
    Json caption = nullptr;
    if (text) caption = json::fromQString(*text);
    co_await hostCall(host::kHudCaption, std::move(caption));
}

// Asks which app is in front. If the call fails or gives no name, the earlier context app is kept,
// and the question that follows is still asked.
QCoro::Task<void> VoiceSession::refreshContextApp() {
    try {
        const HostAnswer answer = co_await home_.ports_.desktopControl.call(
            QString::fromLatin1(channels::desktop_control::host_method::kFrontmostApp), nullptr);
        const QString name = textAt(answer.value, channels::desktop_control::key::kName).trimmed();
        // Zivo itself is never the app a request is about.
        if (mounted() && answered(answer) && !name.isEmpty() && name.toLower() != u"zivo") {
            home_.setContextApp(name);
        }
    } catch (...) {
    }
}

// Hands speech that was not a request to memory, but only while memory is capturing and the app is
// not speaking itself.
void VoiceSession::rememberHeard(const QString& text) {
    if (!home_.ports_.memory.capturing() || state_.speaking) return;
    // Taken out of the state, so one utterance's app and times can't be attached to a later text.
    const channels::voice::Utterance heard = std::exchange(state_.heard, {});
    HeardSegment segment;
    segment.text = text;
    segment.app = heard.app;
    segment.confidence = heard.confidence;
    segment.start = localTimeOf(heard.start);
    segment.end = localTimeOf(heard.end);
    segment.onDevice = heard.onDevice;
    const HomeState& home = home_.state();
    // Words said 20 seconds ago are attached; at 30 seconds they no longer are.
    if (home.lastSaidAt && home_.ports_.clock.nowInstant() - *home.lastSaidAt < kRecentSpeech) {
        segment.recentSpeech = home.lastSaid;
    }
    runInBackground(home_.ports_.memory.capture(std::move(segment)), QStringLiteral("memory capture"));
}

QCoro::Task<void> VoiceSession::holdMic(bool hold) {
    co_await hostCall(host::kHold, hold);
}

// Records the voice in the state before telling the host, so voiceSettingsChanged sees it as
// current even while the call is under way. An error answer is thrown for the caller to deal with.
QCoro::Task<void> VoiceSession::configureVoice(QString voice) {
    if (mounted()) {
        state_.voice = voice;
        changed();
    }
    Json arguments = Json::object();
    arguments[channels::voice::key::kVoice] = json::fromQString(voice);
    // The backend this window asks (a test's own port too), not a fixed one.
    arguments[channels::voice::key::kEndpoint] =
        json::fromQString(home_.ports_.backend.base().toString(QUrl::StripTrailingSlash));
    arguments[channels::voice::key::kGender] = json::fromQString(home_.ports_.cloudVoice.gender());
    const HostAnswer answer = co_await hostCall(host::kSetVoice, std::move(arguments));
    if (answer.kind == HostAnswer::Kind::Error) {
        throw std::runtime_error("setVoice failed: " + answer.message.toStdString());
    }
}

void VoiceSession::voiceSettingsChanged() {
    // Compared with the voice last configured, so a settings change that leaves the choice alone
    // sends nothing.
    if (voiceChoice() != state_.voice) runInBackground(configureVoice(voiceChoice()), QStringLiteral("voice choice"));
}

// Tries the host with the current choice first, then the buddy's system voice. The first success
// ends it, and the status text appears only if neither played.
QCoro::Task<void> VoiceSession::previewVoice() {
    bool previewed = false;
    try {
        co_await configureVoice(voiceChoice());
        // An answer that is not a value counts as not played, just like an exception.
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
    if (!previewed && mounted()) {
        state_.voiceStatus = QStringLiteral("The system voice couldn’t play the preview.");
        changed();
    }
}

QCoro::Task<void> VoiceSession::configureLive() {
    Json arguments = Json::object();
    arguments[channels::voice::key::kBargeIn] = state_.bargeIn;
    try {
        co_await hostCall(host::kSetLive, std::move(arguments));
    } catch (...) {
    }
}

// The state has to be set before configureLive runs, since that sends state_.bargeIn and takes no
// argument.
QCoro::Task<void> VoiceSession::setBargeIn(bool on) {
    if (mounted()) {
        state_.bargeIn = on;
        changed();
    }
    co_await home_.ports_.preferences.setBool(QStringLiteral("barge_in"), on);
    co_await configureLive();
}

QCoro::Task<void> VoiceSession::setLiveConversation(bool on) {
    live_.setEnabled(on);
    co_await home_.ports_.preferences.setBool(QStringLiteral("live_conversation"), on);
    if (mounted()) changed();
}

QCoro::Task<void> VoiceSession::toggleMute() {
    if (mounted()) {
        flipMuted();
        changed();
    }
    // Copied before the waits below, so the value stored is the one this call set, even if mute is
    // toggled again meanwhile.
    const bool muted = state_.muted;
    if (buddy_) buddy_->setMuted(muted);
    // Muting also cuts off speech that is under way, the buddy's first and then the host's;
    // unmuting does not bring it back.
    if (muted) {
        if (buddy_) co_await buddy_->stop();
        if (state_.speaking) co_await hostCall(host::kStopSpeaking);
    }
    co_await home_.ports_.preferences.setBool(QStringLiteral("voice_muted"), muted);
}

// True only when the next words need the wake phrase: an open follow-up accepts speech without it,
// and a paused microphone means an utterance is still being handled.
bool VoiceSession::waitsForWakePhrase() const {
    return state_.voiceOn && state_.mode == u"wake" && !state_.speaking && !state_.micPaused && !followUpOpen();
}

bool VoiceSession::controlling() const {
    return state_.voiceOn && state_.mode == u"control";
}

// Reports how a control command went by sound, orb and caption. A plain success says no more and
// goes back to listening; failures, informational answers and questions are also spoken.
QCoro::Task<void> VoiceSession::controlFeedback(bool success, QString text, Json action, bool informational,
                                                bool privateText) {
    co_await chime(success);
    if (mounted()) home_.flashOrb(success);
    // A private text is kept out of the caption on success; a failure still goes through
    // controlCaption.
    const QString caption = privateText && success ? QStringLiteral("✓ Done") : controlCaption(success, text, action);
    co_await hudCaption(caption);
    try {
        // A text ending in a question mark is spoken even on success, because the user is expected
        // to reply.
        if (success && !informational && !text.trimmed().endsWith(u'?')) {
            co_await resumeListening();
        } else {
            co_await home_.say(text, true, privateText);
        }
    } catch (...) {
    }
}

QString VoiceSession::voiceChoice() const {
    return home_.ports_.cloudVoice.voiceChoice();
}

// Changes the state without publishing it; the caller has to do that. The same goes for openMic,
// spokenAnswerShown, endSpokenTurn and flipMuted.
void VoiceSession::pauseMic() {
    state_.micPaused = true;
}

void VoiceSession::openMic() {
    state_.micPaused = false;
}

void VoiceSession::spokenAnswerShown(bool ended) {
    state_.talkOpen = false;
    if (ended) state_.spokenTurn = false;
}

void VoiceSession::endSpokenTurn() {
    state_.spokenTurn = false;
}

// Ends the spoken turn after 1.5 seconds unless something else does so first. A new utterance or
// the start of a spoken reply drops the timer.
void VoiceSession::endSpokenTurnSoon() {
    if (!state_.spokenTurn) return;
    spokenTurnTimer_ = home_.ports_.timers.start(std::chrono::milliseconds(1500), [this] {
        // Checked again on firing, because endSpokenTurn and others clear the flag without
        // stopping the timer.
        if (!mounted() || !state_.spokenTurn) return;
        state_.spokenTurn = false;
        changed();
    });
}

void VoiceSession::flipMuted() {
    state_.muted = !state_.muted;
}

}  // namespace zivo::assistant
