#pragma once

#include "app/assistant/home_model.h"
#include "app/backend_link/backend_client.h"
#include "app/base/clock.h"
#include "app/devices/bluetooth_host.h"
#include "app/home/home_preferences.h"
#include "app/home/home_startup_ports.h"
#include "app/home/voice_session.h"
#include "app/home/workspace_state.h"
#include "app/host_link/host_voice.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace zivo::window {
class WindowBridge;
}

namespace zivo::home {

// How the workspace asks and tells the user: a short message, and a
// confirmation answering true for the confirm button (a dismissed dialog
// answers false). The window shows them; tests answer them.
struct UserDialogs {
    std::function<void(const QString& text)> showMessage;
    std::function<QCoro::Task<bool>(QString title, QString cancel, QString confirm)> confirm;
};

// The rooms' and panels' operations over the assistant's view state and the
// rooms' own fields. Every change is followed by `changed` (a streamed piece
// of the answer by `liveReplyChanged` alone); nothing changes
// once the assistant's model is disposed.
class WorkspaceModel final : public QObject {
    Q_OBJECT

public:
    struct Ports {
        // The assistant's model, and through it the backend, the host on
        // `zivo/voice`, the login item on `zivo/native`, the preferences, the
        // clock and timers, the reminder runtime's store and scheduler (for
        // the one-time move of the backend's old tasks), mail and memory.
        assistant::HomeModel& home;
        // `zivo/permissions`: whether the host may control the desktop.
        assistant::HostVoice& permissions;
        // The host's Bluetooth LE link; the workspace hears its changes.
        devices::BluetoothHost& bluetooth;
        VoiceSession& voice;
        window::WindowBridge* window = nullptr;  // none offscreen
    };

    explicit WorkspaceModel(Ports ports, QObject* parent = nullptr);
    ~WorkspaceModel() override;
    // The window that shows messages and asks for confirmation.
    void setDialogs(UserDialogs dialogs) { dialogs_ = std::move(dialogs); }

    const WorkspaceState& state() const { return state_; }
    const assistant::HomeState& home() const { return ports_.home.state(); }
    assistant::HomeModel& homeModel() { return ports_.home; }
    VoiceSession& voice() { return ports_.voice; }
    // For the sheets the rooms host, which talk to the backend and the host
    // themselves.
    assistant::BackendClient& backend() { return links().backend; }
    assistant::HostVoice& host() { return links().host; }
    devices::BluetoothHost& bluetooth() { return ports_.bluetooth; }
    const Clock& clock() const { return links().clock; }
    platform::TimerSource& timers() { return links().timers; }

    void openRoom(const QString& id);
    // The Memory controller changed: its switch and capture are read again.
    void memoryChanged();
    // What the start-up and the app around the window tell the rooms; each
    // is followed by `changed` when it changes anything.
    void setBluetooth(Json bluetooth);
    // The stored choice, shown; the window's level is the caller's.
    void showAlwaysOnTop(bool on);
    // The permission gate holds the rooms (or lets them go), with what the
    // host's snapshot says of desktop control and the microphone.
    void setGated(bool gated);
    void takePermissions(bool gated, const std::optional<PermissionStates>& snapshot);
    void setOpenReminders(int open);
    void setMemoryOpen(std::optional<int> open);
    void setUnreadImportantMail(int unread);
    // Data sync with the backend: the legacy notes to the backend, then, once
    // it answered, the phone remote's polling, the one-time move of old
    // tasks, the settings, mail and memory. Asked while a turn or another
    // load runs, it runs once that has ended.
    QCoro::Task<void> load();
    // Polls the phone remote now and every 2 s, unless it does already.
    void startConnectionPolling();
    void cancelConnectionPolling();
    QCoro::Task<void> importBackendTasksOnce();
    QCoro::Task<void> loadSpeechSettings();
    // The command field's text, trimmed, as a typed request.
    void runCommand(const QString& text);
    void ask(const QString& text, bool spoken = false);

    // Notes.
    void setQuery(const QString& query);
    // Typing in the note editor: the fields' texts; marks the editor dirty.
    void typeNote(const QString& title, const QString& body);
    // Typing in the command field; no one is told.
    void typeCommand(const QString& text);
    QCoro::Task<bool> mayDiscard();
    // Opens a note (none: a new one) once unsaved typing may go; answers
    // whether it did.
    QCoro::Task<bool> select(std::optional<long long> noteId);
    // A tile or the new-note button: `select` without waiting.
    void openNote(std::optional<long long> noteId);
    QCoro::Task<void> saveNote(QString title, QString body);
    QCoro::Task<void> deleteNote();
    QCoro::Task<void> mutate(QString path, Json body, bool clearEditor = false);
    void notify(const QString& text, bool orbLine = true);

    // Settings.
    QCoro::Task<void> changeAI(bool on);
    QCoro::Task<void> changePrivateSpeech(bool on);
    void setAlwaysOnTop(bool on);
    void setSpeakReplies(bool on);
    void toggleMute();
    QCoro::Task<Json> setLaunchAtLogin(bool on);
    QCoro::Task<void> setVoiceHUD(bool on);
    QCoro::Task<void> loadLoginItem();
    QCoro::Task<std::optional<bool>> checkMacPermissions(bool prompt = false);
    QCoro::Task<void> checkMacStatus();
    // The permission buttons: prompt only while the permission is missing.
    void askMacPermissions();
    // The login switch, without waiting.
    void changeLaunchAtLogin(bool on);
    // The keys card changed the keys or the helper: the data is loaded again
    // when the backend was not reachable, then the AI status is asked again.
    QCoro::Task<void> keysChanged();

    // Devices.
    void addDevice();
    void closeAddDevice();
    // The devices panel's list of phones (the remote's jobs are the assistant's).
    QCoro::Task<void> refreshConnections();
    QCoro::Task<void> stopWiFi();
    QCoro::Task<void> disconnectWiFi(Json peerId);
    // The answer and its failures are not looked at.
    QCoro::Task<void> disconnectBluetooth();

signals:
    void changed();
    // The assistant's live answer grew by a streamed piece; nothing else
    // changed.
    void liveReplyChanged();

private:
    friend struct WorkspaceModelSeed;

    bool mounted() const { return ports_.home.mounted(); }
    const assistant::HomeModel::Ports& links() const { return ports_.home.ports(); }
    // One field, as the named operations above set it.
    template <typename Value>
    void setField(Value WorkspaceState::*field, Value value);
    void openInEditor(std::optional<long long> noteId, QString title, QString body);
    QCoro::Task<assistant::HostAnswer> hostCall(const char* method, Json arguments = nullptr);
    void loadWhenIdle();
    void armConnectionPoll();

    Ports ports_;
    UserDialogs dialogs_;
    WorkspaceState state_;
    bool loadWanted_ = false;
    std::unique_ptr<platform::OneShotTimer> connectionPoll_;
};

}  // namespace zivo::home
