/*
 * Holds the home window's state and runs the actions and small services around a turn. Most
 * changes take one path: check mounted_, write the fields, then publish, which copies in the voice
 * session's part, emits `changed` and updates the buddy's presence. Work that waits is a coroutine
 * over the links in Ports, and it checks mounted_ again before it writes state, since dispose may
 * have run meanwhile. Refused computer actions come back as outcomes with a message, while say
 * throws when the host reports an error.
 */
#include "app/assistant/home_model.h"

#include "app/assistant/assistant_settings.h"
#include "app/assistant/mac_action_rules.h"
#include "app/assistant/zivo_voice_snapshot.h"
#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "channels/desktop_control_channel.h"
#include "channels/voice_channel.h"

#include <stdexcept>

namespace zivo::assistant {

namespace host = channels::voice::host_method;

namespace {

// The pointer leads into `map`, so it holds only as long as that map lives unchanged. Null stands
// for a missing field as well as one that is not an object.
const Json* mapField(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? &*it : nullptr;
}

Json outcome(bool success, const char* message) {
    return Json{{"success", success}, {"message", message}};
}

// Nobody awaits this task, so an exception has to end here. The call is taken by value to live in
// this coroutine's frame.
QCoro::Task<void> ignoringFailure(QCoro::Task<HostAnswer> call) {
    try {
        co_await call;
    } catch (...) {
    }
}

}  // namespace

HomeModel::HomeModel(Ports ports, QObject* parent) : QObject(parent), ports_(ports) {
    connect(&voice_.live(), &LiveConversation::changed, this, [this] {
        if (mounted_) publish();
    });
}

HomeModel::~HomeModel() = default;

void HomeModel::publish() {
    // Overwrites the part of the state inherited from VoiceState, so such fields must be changed
    // through voice_; a direct write would be lost here. It comes before the signal so that
    // listeners read the new values.
    static_cast<VoiceState&>(state_) = voice_.state();
    emit changed();
    syncPresence();
}

bool HomeModel::wakeStandby() const {
    return voice_.waitsForWakePhrase() && !state_.orbFlash && !state_.busy;
}

// Emits its own signal and skips publish, which would make the views and the presence look again
// at every level.
void HomeModel::levelHeard(double level) {
    state_.inputLevel = level;
    emit inputLevelChanged(level);
}

// The common path of the one-field setters. It publishes even when the value is the same as
// before.
template <typename Value>
void HomeModel::setField(Value HomeState::*field, Value value) {
    if (!mounted_) return;
    state_.*field = std::move(value);
    publish();
}

void HomeModel::setQuery(const QString& query) {
    setField(&HomeState::query, query);
}

void HomeModel::clearContextApp() {
    // The type is spelled out because both parameters deduce Value and must agree; a bare
    // std::nullopt would not compile.
    setField(&HomeState::contextApp, std::optional<QString>());
}

void HomeModel::markOffline() {
    setField(&HomeState::online, false);
}

void HomeModel::setDataProblem(std::optional<QString> problem) {
    // Compares first, so reporting the same problem again emits nothing.
    if (problem != state_.dataProblem) setField(&HomeState::dataProblem, std::move(problem));
}

void HomeModel::setAIStatus(Json status) {
    setField(&HomeState::aiStatus, std::move(status));
}

void HomeModel::setConnections(Json connections) {
    setField(&HomeState::connections, std::move(connections));
}

void HomeModel::setLoginItem(Json item) {
    setField(&HomeState::loginItem, std::move(item));
}

void HomeModel::setSpeakReplies(bool on) {
    setField(&HomeState::speakReplies, on);
}

void HomeModel::setShowVoiceHud(bool on) {
    setField(&HomeState::showVoiceHud, on);
}

void HomeModel::setAllowPrivateSpeech(bool on) {
    setField(&HomeState::allowPrivateSpeech, on);
}

void HomeModel::flipMuted() {
    if (!mounted_) return;
    // The flag is flipped in the session and reaches state_ through publish.
    voice_.flipMuted();
    publish();
}

void HomeModel::showAnswer(QString text) {
    setField(&HomeState::answer, std::move(text));
}

// Flag and spoken text change under one publish, so no view sees the one without the other.
void HomeModel::liveSpeechFailed() {
    if (!mounted_) return;
    state_.liveSpeechFailed = true;
    state_.liveSpokenReply.reset();
    publish();
}

void HomeModel::followUpFrom(std::optional<Instant> until) {
    if (!mounted_) return;
    state_.followUpUntil = until;
    // An open window keeps the marker for pendingForRequest; without an end time the marker goes
    // too.
    if (!until) state_.pending.reset();
    publish();
}

void HomeModel::clearFollowUp() {
    if (!mounted_) return;
    state_.followUpUntil.reset();
    state_.pending.reset();
    publish();
}

void HomeModel::bargedIn(std::optional<Instant> followUpUntil) {
    if (!mounted_) return;
    // The marker itself stays; with no end time given, pendingForRequest answers null all the
    // same.
    state_.followUpUntil = followUpUntil;
    state_.liveSpokenReply.reset();
    publish();
}

void HomeModel::conversationEnded(const QString& heard, const QString& reply) {
    if (!mounted_) return;
    state_.followUpUntil.reset();
    // The free function is named in full because the member of the same name would publish after
    // each line. This way the request and its reply appear together.
    assistant::addMessage(state_.messages, {QStringLiteral("You"), heard, std::nullopt});
    assistant::addMessage(state_.messages, {QStringLiteral("Zivo"), reply, std::nullopt});
    publish();
}

void HomeModel::setContextApp(QString app) {
    setField(&HomeState::contextApp, std::optional<QString>(std::move(app)));
}

// Without a buddy voice the presence is told to react to voice and that no buddy line is being
// spoken.
void HomeModel::syncPresence() {
    BuddyVoiceLink* buddy = voice_.buddy();
    ports_.presence.configure(state_.muted, buddy ? buddy->reactsToVoice() : true);
    VoiceSnapshotInputs in;
    in.buddySpeaking = buddy && buddy->speaking();
    in.transcript = state_.transcript;
    in.phase = voice_.live().phase();
    in.mode = state_.mode;
    // While an answer streams, its live text goes before the last full answer.
    in.replyText = state_.liveReply.value_or(state_.answer);
    in.speaking = state_.speaking;
    in.spokenTurn = state_.spokenTurn;
    in.talkOpen = state_.talkOpen;
    in.voiceOn = state_.voiceOn;
    ports_.presence.update(zivoVoiceSnapshot(in));
}

// `busy` works as a lock on the event loop. A caller that got true must call endBackendWork, or
// later work is refused.
bool HomeModel::startBackendWork() {
    if (!mounted_ || state_.busy) return false;
    state_.busy = true;
    publish();
    return true;
}

// Clears `busy` whoever set it, so call it only after startBackendWork answered true.
void HomeModel::endBackendWork() {
    if (!mounted_) return;
    state_.busy = false;
    publish();
}

void HomeModel::holdTurnsUntilBackendChecked() {
    // A latch that exists is kept, so a second call doesn't hold turns again after the check.
    if (!backendCheck_) backendCheck_ = std::make_unique<AsyncLatch>();
}

void HomeModel::backendChecked() {
    if (backendCheck_) backendCheck_->open();
}

void HomeModel::dispose() {
    if (!mounted_) return;
    // Set before the rest, so that whatever the steps below wake finds the model gone and writes
    // nothing. A second dispose returns above.
    mounted_ = false;
    // Turns waiting for the backend end now, seeing the model gone.
    backendChecked();
    // The timer's callback holds `this`, so the timer is dropped here.
    orbFlashTimer_.reset();
    ports_.presence.settle();
    voice_.dispose();
    ports_.backend.close();
}

void HomeModel::addMessage(ChatEntry entry) {
    if (!mounted_) return;
    assistant::addMessage(state_.messages, std::move(entry));
    publish();
}

// The log is the fallback for when no dialog showed the notice; with `orbLine` false it is then
// dropped.
void HomeModel::notify(QString text, bool orbLine) {
    if (dialogs_ && dialogs_->showNotice(text)) return;
    if (orbLine) addMessage({QStringLiteral("Notice"), std::move(text), std::nullopt});
}

QCoro::Task<bool> HomeModel::confirm(QString title, QString cancelLabel, QString confirmLabel) {
    if (!dialogs_) co_return false;
    co_return co_await dialogs_->confirm(std::move(title), std::move(cancelLabel), std::move(confirmLabel));
}

void HomeModel::runCommand(const QString& commandText) {
    const QString text = commandText.trimmed();
    // Text of white space alone starts no turn.
    if (text.isEmpty()) return;
    runInBackground(askZivo(text), QStringLiteral("typed command"));
}

// Fields that are missing or of the wrong type keep their old value. An object, even an empty one,
// marks the backend online; another JSON type changes no field but still publishes.
void HomeModel::apply(const Json& answer) {
    if (!mounted_) return;
    if (answer.is_object()) {
        if (const auto notes = answer.find("notes"); notes != answer.end() && notes->is_array()) state_.notes = *notes;
        if (const auto devices = answer.find("devices"); devices != answer.end() && devices->is_object()) {
            state_.devices = *devices;
        }
        state_.online = true;
        if (const auto reply = answer.find("reply"); reply != answer.end() && reply->is_string()) {
            state_.answer = json::toQString(*reply);
        }
    }
    publish();
}

Json HomeModel::assistantSettings() const {
    SettingsInputs in;
    in.speakReplies = state_.speakReplies;
    in.voiceGender = ports_.cloudVoice.gender();
    in.showVoiceHud = state_.showVoiceHud;
    in.voiceOn = state_.voiceOn;
    in.mode = state_.mode;
    // Passed on as an optional, so that "not stored" stays distinct from "off".
    in.handsFreePreference = ports_.preferences.boolValue(QStringLiteral("hands_free_enabled"));
    in.loginItem = state_.loginItem;
    in.allowPrivateSpeech = state_.allowPrivateSpeech;
    return assistant::assistantSettings(in);
}

QCoro::Task<HostAnswer> HomeModel::hostCall(const char* method, Json arguments) {
    co_return co_await ports_.host.call(QString::fromLatin1(method), std::move(arguments));
}

void HomeModel::sendWithoutWaiting(const char* method, Json arguments) {
    // The returned task is dropped on purpose: the call has already started and runs on by itself.
    ignoringFailure(hostCall(method, std::move(arguments)));
}

QCoro::Task<void> HomeModel::say(QString text, bool listenAfter, bool privateText) {
    // Muted, the text is neither sent to the host nor noted as last said.
    if (!state_.muted) {
        if (mounted_) {
            voice_.openMic();
            // Noted before the host is called, so text and time are in place by the time speech
            // can be heard.
            state_.lastSaid = text;
            state_.lastSaidAt = ports_.clock.nowInstant();
            publish();
        }
        Json arguments = Json::object();
        arguments["text"] = json::fromQString(text);
        arguments["private"] = privateText;
        // Private text is kept to local speech unless the user allowed otherwise; text that isn't
        // private gives false.
        arguments["localOnly"] = privateText && !state_.allowPrivateSpeech;
        const HostAnswer answer = co_await hostCall(host::kSpeak, std::move(arguments));
        // A host without a voice service speaks nothing; the answer stands.
        if (answer.kind == HostAnswer::Kind::Error) {
            throw std::runtime_error("speak failed: " + answer.message.toStdString());
        }
        co_return;
    }
    // Reached only when muted, as the speaking path returns above. With no speech to wait for, a
    // paused microphone resumes at once.
    if (listenAfter && state_.voiceOn && state_.micPaused) co_await voice_.resumeListening();
}

void HomeModel::flashOrb(bool success) {
    if (!mounted_) return;
    state_.orbFlash = success ? QStringLiteral("done") : QStringLiteral("failed");
    publish();
    // Held as a member so that a new flash replaces the timer and dispose can drop it.
    orbFlashTimer_ = ports_.timers.start(std::chrono::milliseconds(1200), [this] {
        if (!mounted_) return;
        state_.orbFlash.reset();
        publish();
    });
}

// On failure the last known status stays. setAIStatus checks mounted_, which covers a dispose
// during the request.
QCoro::Task<void> HomeModel::loadAIStatus() {
    try {
        Json status = co_await ports_.backend.request(QStringLiteral("/assistant/status"));
        setAIStatus(std::move(status));
    } catch (...) {
    }
}

// Turns each kind of host answer into an outcome the chat can show, so a refusal doesn't throw.
QCoro::Task<Json> HomeModel::performMacActionOutcome(Json action) {
    const HostAnswer answer = co_await ports_.desktopControl.call(
        QString::fromLatin1(channels::desktop_control::host_method::kPerformMacAction), std::move(action));
    switch (answer.kind) {
        case HostAnswer::Kind::NotImplemented:
            co_return outcome(false, "Computer controls aren’t available on Linux yet.");
        case HostAnswer::Kind::Error:
            co_return outcome(false, "The system couldn’t complete that action. Please try it yourself.");
        case HostAnswer::Kind::Value:
            break;
    }
    if (answer.value.is_object()) {
        const auto message = answer.value.find("message");
        // A value counts only with a text message: {"success": true} alone ends as the unconfirmed
        // failure below. One that passes goes back unchanged, its success flag included.
        if (message != answer.value.end() && message->is_string()) co_return answer.value;
    }
    co_return outcome(false, "I couldn’t confirm that the action completed.");
}

// An app action wins when a step holds both. A step with neither throws, unlike a refused action,
// which comes back as an outcome.
QCoro::Task<Json> HomeModel::runAction(Json step) {
    if (const Json* appAction = mapField(step, "app_action")) co_return co_await performAppAction(*appAction);
    const Json* found = mapField(step, "mac_action");
    if (!found) throw std::invalid_argument("a step without an action");
    const Json action = *found;
    Json result = co_await performMacActionOutcome(action);
    // Reads contextApp after the wait, so a change made while the action ran is taken into
    // account.
    const auto context = appContextAfterAction(state_.contextApp, action, result);
    if (mounted_) {
        state_.contextApp = context;
        publish();
    }
    co_return result;
}

}  // namespace zivo::assistant
