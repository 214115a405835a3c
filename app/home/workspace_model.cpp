/*
 * Holds the workspace's own state and joins it to the home model, the backend, the native host and
 * the stored preferences. Changes to that state are announced with changed(), and the home model's
 * changes are passed on through the same signal, so panels have one signal to follow. Slow work
 * runs as coroutines; since the workspace may go away while one waits, mounted() is checked again
 * before its state is changed. Notes are saved and deleted through mutate(), which brackets the
 * request with the home model's start and end of backend work.
 */
#include "app/home/workspace_model.h"

#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/home/conversation_lines.h"
#include "app/window/window_bridge.h"
#include "channels/native_channel.h"
#include "channels/permissions_channel.h"
#include "channels/voice_channel.h"

#include <QDebug>

namespace zivo::home {

namespace host = channels::voice::host_method;
using assistant::HomeState;
using assistant::HostAnswer;

namespace {

// A missing key, a non-object and any value other than JSON true give false; the number 1 or the
// text "true" does not count.
bool isTrue(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto it = map.find(key);
    return it != map.end() && *it == Json(true);
}

Json loginNotSupported() {
    return Json{{"supported", false}, {"enabled", false}, {"status", "Start at login isn’t available here."}};
}

}  // namespace

WorkspaceModel::WorkspaceModel(Ports ports, QObject* parent) : QObject(parent), ports_(ports) {
    // The handler holds `this`, so the destructor has to clear it; a later Bluetooth change would
    // otherwise call into a destroyed model.
    ports_.bluetooth.setChangeHandler([this](const Json& bluetooth) { setBluetooth(bluetooth); });
    connect(&ports_.home, &assistant::HomeModel::changed, this, &WorkspaceModel::changed);
    connect(&ports_.home, &assistant::HomeModel::liveReplyChanged, this, &WorkspaceModel::liveReplyChanged);
    // Connected after the forwarding above: Qt calls direct slots in connection order, so
    // listeners hear of a change before loadWhenIdle() acts on it.
    connect(&ports_.home, &assistant::HomeModel::changed, this, &WorkspaceModel::loadWhenIdle);
    connect(&ports_.home, &assistant::HomeModel::commandSent, this, [this](const QString& sent) {
        if (!clearsCommandField(state_.commandText, sent) || !mounted()) return;
        state_.commandText.clear();
        emit changed();
    });
    // A stored preference wins; without one, always-on-top starts off and the other two keep the
    // home model's value. They are set on the home model directly, since this class's own setters
    // would save again what was just read.
    state_.alwaysOnTop = links().preferences.boolValue(QStringLiteral("always_on_top")).value_or(false);
    const HomeState& home = ports_.home.state();
    ports_.home.setSpeakReplies(
        links().preferences.boolValue(QStringLiteral("speak_replies")).value_or(home.speakReplies));
    ports_.home.setShowVoiceHud(
        links().preferences.boolValue(QStringLiteral("show_voice_hud")).value_or(home.showVoiceHud));
}

WorkspaceModel::~WorkspaceModel() {
    ports_.bluetooth.setChangeHandler({});
}

// Emits changed() even when the value is the same; callers that want silence then compare first,
// as setOpenReminders() does.
template <typename Value>
void WorkspaceModel::setField(Value WorkspaceState::*field, Value value) {
    if (!mounted()) return;
    state_.*field = std::move(value);
    emit changed();
}

void WorkspaceModel::setBluetooth(Json bluetooth) {
    setField(&WorkspaceState::bluetooth, std::move(bluetooth));
}

// Changes only what is shown; setAlwaysOnTop() also saves the choice and tells the window.
void WorkspaceModel::showAlwaysOnTop(bool on) {
    setField(&WorkspaceState::alwaysOnTop, on);
}

void WorkspaceModel::setGated(bool gated) {
    setField(&WorkspaceState::gated, gated);
}

// Sets up to three fields with a single changed(). Without a snapshot the two permission flags
// keep their last values. Only "noDevice" counts as a missing microphone: with "denied",
// microphoneMissing becomes false.
void WorkspaceModel::takePermissions(bool gated, const std::optional<PermissionStates>& snapshot) {
    if (!mounted()) return;
    state_.gated = gated;
    if (snapshot) {
        state_.accessibilityGranted = snapshot->accessibility == u"granted";
        state_.microphoneMissing = snapshot->microphone == u"noDevice";
    }
    emit changed();
}

void WorkspaceModel::setOpenReminders(int open) {
    if (open != state_.openReminders) setField(&WorkspaceState::openReminders, open);
}

void WorkspaceModel::setMemoryOpen(std::optional<int> open) {
    if (open != state_.memoryOpen) setField(&WorkspaceState::memoryOpen, open);
}

void WorkspaceModel::setUnreadImportantMail(int unread) {
    if (unread != state_.unreadImportantMail) setField(&WorkspaceState::unreadImportantMail, unread);
}

QCoro::Task<HostAnswer> WorkspaceModel::hostCall(const char* method, Json arguments) {
    co_return co_await links().host.call(QString::fromLatin1(method), std::move(arguments));
}

// The state changes first, so the room can show while its data loads in the background. Going to
// another room than the devices room also ends adding a device. The loads start even when the
// workspace is not mounted.
void WorkspaceModel::openRoom(const QString& id) {
    if (mounted()) {
        state_.room = id;
        if (id != room::kDevices) state_.addingDevice = false;
        emit changed();
    }
    qInfo().noquote() << QStringLiteral("Zivo: the %1 room opens").arg(id);
    if (id == room::kMemory) runInBackground(links().memory.load(), QStringLiteral("memory"));
    if (id == room::kVoice) {
        runInBackground(loadLoginItem(), QStringLiteral("login item"));
        runInBackground(ports_.home.loadAIStatus(), QStringLiteral("AI status"));
    }
}

// New keys may bring the connection back, so an offline home is loaded first. The AI status is
// asked for in either case, after that load has finished.
QCoro::Task<void> WorkspaceModel::keysChanged() {
    if (!home().online) co_await load();
    co_await ports_.home.loadAIStatus();
}

void WorkspaceModel::memoryChanged() {
    const bool enabled = links().memory.enabled();
    const bool capturing = links().memory.capturing();
    if (enabled == state_.memoryEnabled && capturing == state_.memoryCapturing) return;
    if (!mounted()) return;
    state_.memoryEnabled = enabled;
    state_.memoryCapturing = capturing;
    emit changed();
}

void WorkspaceModel::runCommand(const QString& text) {
    const QString request = text.trimmed();
    if (request.isEmpty()) return;
    ask(request);
}

void WorkspaceModel::ask(const QString& text, bool spoken) {
    runInBackground(ports_.home.askZivo(text, assistant::TurnFlags{false, spoken}), QStringLiteral("assistant turn"));
}

void WorkspaceModel::setQuery(const QString& query) {
    ports_.home.setQuery(query);
}

// The text is stored on each call, but changed() goes out only on the step from clean to dirty:
// typing "a" and then "b" in a clean note gives one signal, not two.
void WorkspaceModel::typeNote(const QString& title, const QString& body) {
    state_.noteTitle = title;
    state_.noteBody = body;
    // Also when the text ends up as it was.
    if (state_.dirty || !mounted()) return;
    state_.dirty = true;
    emit changed();
}

void WorkspaceModel::typeCommand(const QString& text) {
    state_.commandText = text;
}

// Replaces the editor's content without asking, so select() goes through mayDiscard() first. No id
// means a new note. Clearing dirty lets the next typeNote() signal again.
void WorkspaceModel::openInEditor(std::optional<long long> noteId, QString title, QString body) {
    if (!mounted()) return;
    state_.editingNoteId = noteId;
    state_.noteTitle = std::move(title);
    state_.noteBody = std::move(body);
    state_.dirty = false;
    emit changed();
}

// True means the editor may be replaced. Without a confirm dialog the answer is no, so unsaved
// text is kept rather than dropped unasked.
QCoro::Task<bool> WorkspaceModel::mayDiscard() {
    if (!state_.dirty) co_return true;
    if (!dialogs_.confirm) co_return false;
    co_return co_await dialogs_.confirm(QStringLiteral("Discard unsaved changes?"), QStringLiteral("Keep writing"),
                                        QStringLiteral("Discard"));
}

QCoro::Task<bool> WorkspaceModel::select(std::optional<long long> noteId) {
    // mounted() is tested after the wait, because the workspace can go away while the question is
    // open.
    if (!co_await mayDiscard() || !mounted()) co_return false;
    QString title, body;
    if (noteId) {
        for (const Json& note : home().notes) {
            if (!note.is_object() || json::truncatedInteger(note.value("id", Json())) != noteId) continue;
            if (note.contains("title") && note["title"].is_string()) title = json::toQString(note["title"]);
            if (note.contains("body") && note["body"].is_string()) body = json::toQString(note["body"]);
            break;
        }
    }
    openInEditor(noteId, std::move(title), std::move(body));
    co_return true;
}

void WorkspaceModel::openNote(std::optional<long long> noteId) {
    // The wrapper drops the bool to make a void task. The inner task is a parameter, not a
    // capture: parameters move into the coroutine's frame, while captures would die with the
    // temporary lambda.
    runInBackground([](QCoro::Task<bool> opening) -> QCoro::Task<void> { co_await std::move(opening); }(select(noteId)),
                    QStringLiteral("open note"));
}

QCoro::Task<void> WorkspaceModel::saveNote(QString title, QString body) {
    Json request = Json::object();
    request["id"] = state_.editingNoteId ? Json(*state_.editingNoteId) : Json();
    request["title"] = json::fromQString(title);
    request["body"] = json::fromQString(body);
    co_await mutate(QStringLiteral("/notes/save"), std::move(request), true);
}

QCoro::Task<void> WorkspaceModel::deleteNote() {
    // Copied before the dialog, so the note asked about is the one deleted, even if another is
    // opened meanwhile.
    const auto id = state_.editingNoteId;
    if (!id || !dialogs_.confirm) co_return;
    const bool sure = co_await dialogs_.confirm(QStringLiteral("Delete this note?"), QStringLiteral("Cancel"),
                                                QStringLiteral("Delete"));
    if (!sure || !mounted()) co_return;
    Json body = Json::object();
    body["id"] = *id;
    co_await mutate(QStringLiteral("/notes/delete"), std::move(body), true);
}

// Runs one change against the backend. If startBackendWork() refuses, nothing is sent and no
// message appears. On success the answer is applied, then the editor is emptied if asked. On
// failure the home is marked offline, and the editor keeps its text and dirty flag for another
// try.
QCoro::Task<void> WorkspaceModel::mutate(QString path, Json body, bool clearEditor) {
    if (!ports_.home.startBackendWork()) co_return;
    try {
        const Json answer = co_await links().backend.request(path, std::move(body));
        if (mounted()) {
            ports_.home.apply(answer);
            if (clearEditor) openInEditor(std::nullopt, QString(), QString());
        }
    } catch (...) {
        if (mounted()) {
            ports_.home.markOffline();
            notify(QStringLiteral("Exception: ") + assistant::errorText(std::current_exception()));
        }
    }
    // Reached after an answer and after a failed request alike, as the catch above does not
    // rethrow; without it the work would stay marked as running.
    ports_.home.endBackendWork();
}

// The message dialog comes first; without one, the text becomes a notice in the conversation if
// orbLine allows it and the workspace is mounted. Otherwise it is dropped.
void WorkspaceModel::notify(const QString& text, bool orbLine) {
    if (dialogs_.showMessage) {
        dialogs_.showMessage(text);
    } else if (orbLine && mounted()) {
        ports_.home.addMessage({QStringLiteral("Notice"), text, std::nullopt});
    }
}

QCoro::Task<void> WorkspaceModel::changeAI(bool on) {
    try {
        Json body = Json::object();
        body["ai_enabled"] = on;
        Json status = co_await links().backend.request(QStringLiteral("/assistant/settings"), std::move(body));
        // The backend's answer, not the wished value, becomes the status; after a failed request
        // the old one stays.
        ports_.home.setAIStatus(std::move(status));
    } catch (...) {
        notify(QStringLiteral("Could not change AI helpers."));
    }
}

QCoro::Task<void> WorkspaceModel::changePrivateSpeech(bool on) {
    try {
        Json body = Json::object();
        body["allow_private_speech"] = on;
        co_await links().backend.request(QStringLiteral("/speech/settings"), std::move(body));
        // Set only after the request has succeeded, so a failure leaves the old value showing.
        ports_.home.setAllowPrivateSpeech(on);
    } catch (...) {
        notify(QStringLiteral("Could not save speech preferences."));
    }
}

void WorkspaceModel::setAlwaysOnTop(bool on) {
    showAlwaysOnTop(on);
    runInBackground(links().preferences.setBool(QStringLiteral("always_on_top"), on),
                    QStringLiteral("saving always_on_top"));
    if (ports_.window) ports_.window->setAlwaysOnTop(on);
}

void WorkspaceModel::setSpeakReplies(bool on) {
    ports_.home.setSpeakReplies(on);
    runInBackground(links().preferences.setBool(QStringLiteral("speak_replies"), on),
                    QStringLiteral("saving speak_replies"));
}

void WorkspaceModel::toggleMute() {
    ports_.home.flipMuted();
}

QCoro::Task<Json> WorkspaceModel::setLaunchAtLogin(bool on) {
    Json arguments = Json::object();
    arguments[channels::native::key::kEnabled] = on;
    const HostAnswer answer = co_await links().native.call(
        QString::fromLatin1(channels::native::host_method::kSetLaunchAtLogin), std::move(arguments));
    // An empty object counts as not supported too, and the home model's login item then stays as
    // it was.
    if (answer.kind != HostAnswer::Kind::Value || !answer.value.is_object() || answer.value.empty()) {
        co_return loginNotSupported();
    }
    ports_.home.setLoginItem(answer.value);
    co_return answer.value;
}

// The home state and the preference are set before the host answers, so they keep the new value
// even if the host fails. Only an Error answer throws; other kinds pass quietly.
QCoro::Task<void> WorkspaceModel::setVoiceHUD(bool on) {
    ports_.home.setShowVoiceHud(on);
    runInBackground(links().preferences.setBool(QStringLiteral("show_voice_hud"), on),
                    QStringLiteral("saving show_voice_hud"));
    const HostAnswer answer = co_await hostCall(host::kSetHud, on);
    if (answer.kind == HostAnswer::Kind::Error)
        throw std::runtime_error("setHUD failed: " + answer.message.toStdString());
}

// Fails silently: the voice room opens without waiting for it, and the last known login item
// stays.
QCoro::Task<void> WorkspaceModel::loadLoginItem() {
    try {
        const HostAnswer answer = co_await links().native.call(
            QString::fromLatin1(channels::native::host_method::kGetLaunchAtLogin), nullptr);
        if (answer.kind == HostAnswer::Kind::Value && answer.value.is_object()) {
            ports_.home.setLoginItem(answer.value);
        }
    } catch (...) {
    }
}

// Gives granted, not granted, or nothing when the call failed or brought no value. Nothing leaves
// the state alone, so a failed check does not look like a withdrawn permission.
QCoro::Task<std::optional<bool>> WorkspaceModel::checkMacPermissions(bool prompt) {
    try {
        Json arguments = Json::object();
        arguments[channels::permissions::key::kPrompt] = prompt;
        const HostAnswer answer = co_await ports_.permissions.call(
            QString::fromLatin1(channels::permissions::host_method::kControlPermissions), std::move(arguments));
        if (answer.kind != HostAnswer::Kind::Value || answer.value.is_null()) co_return std::nullopt;
        const bool granted = isTrue(answer.value, "accessibility");
        if (granted != state_.accessibilityGranted && mounted()) {
            state_.accessibilityGranted = granted;
            emit changed();
        }
        co_return granted;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> WorkspaceModel::checkMacStatus() {
    if (mounted()) {
        state_.checkingMac = true;
        emit changed();
    }
    // Stays empty if the answer has no text message, which then clears an earlier status.
    std::optional<QString> status;
    try {
        Json step = Json::object();
        step["mac_action"]["kind"] = "mac_status";
        const Json answer = co_await ports_.home.runAction(std::move(step));
        if (answer.is_object() && answer.contains("message") && answer["message"].is_string())
            status = json::toQString(answer["message"]);
    } catch (...) {
        status = QStringLiteral("Could not check this computer.");
    }
    // Success and failure both come through here, so a failed check also ends the checking state.
    if (!mounted()) co_return;
    state_.macStatus = status;
    state_.checkingMac = false;
    emit changed();
}

void WorkspaceModel::askMacPermissions() {
    // Asks with a prompt only while access is not known to be granted; once accessibilityGranted
    // is true, prompt is false.
    runInBackground([](QCoro::Task<std::optional<bool>> check) -> QCoro::Task<void> { co_await std::move(check); }(
                                                                   checkMacPermissions(!state_.accessibilityGranted)),
                    QStringLiteral("computer permissions"));
}

void WorkspaceModel::changeLaunchAtLogin(bool on) {
    runInBackground(
        [](QCoro::Task<Json> change) -> QCoro::Task<void> { co_await std::move(change); }(setLaunchAtLogin(on)),
        QStringLiteral("start at login"));
}

void WorkspaceModel::addDevice() {
    openRoom(room::kDevices);
    if (!mounted()) return;
    // Set after the room has changed, so listeners do not see the flag together with another room.
    state_.addingDevice = true;
    emit changed();
}

void WorkspaceModel::closeAddDevice() {
    if (mounted()) {
        state_.addingDevice = false;
        emit changed();
    }
    runInBackground(refreshConnections(), QStringLiteral("connections"));
}

// Swallows failures and keeps the last known connections. stopWiFi() and disconnectWiFi()
// therefore notify only when their own request fails, not when this follow-up does.
QCoro::Task<void> WorkspaceModel::refreshConnections() {
    try {
        Json answer = co_await links().backend.request(QStringLiteral("/connections"));
        if (answer.is_object()) ports_.home.setConnections(std::move(answer));
    } catch (...) {
    }
}

QCoro::Task<void> WorkspaceModel::stopWiFi() {
    try {
        co_await links().backend.request(QStringLiteral("/connections/stop"), Json::object());
        co_await refreshConnections();
    } catch (...) {
        notify(QStringLiteral("Could not stop Wi-Fi remote. Check the backend."));
    }
}

QCoro::Task<void> WorkspaceModel::disconnectWiFi(Json peerId) {
    try {
        Json body = Json::object();
        body["id"] = std::move(peerId);
        co_await links().backend.request(QStringLiteral("/connections/disconnect"), std::move(body));
        co_await refreshConnections();
    } catch (...) {
        notify(QStringLiteral("Could not disconnect. Check your backend."));
    }
}

// Unlike the Wi-Fi calls, this does not ask for the connections again: Bluetooth state enters
// through the handler set in the constructor. An exception goes on to the caller.
QCoro::Task<void> WorkspaceModel::disconnectBluetooth() {
    co_await ports_.bluetooth.disconnect();
}

}  // namespace zivo::home
