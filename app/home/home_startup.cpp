/*
 * Runs the home window from mount to teardown. mount() applies the stored settings and starts
 * background tasks, among them ensureThenLoad(), which releases the held turns and then loads the
 * data. permissionStep() goes straight on to launchServices(), or leaves that to
 * closePermissions() while the checklist is shown. Both launchServices() and listenIfAllowed() can
 * turn listening on, and autoListenStarted_ keeps them from doing it twice. The window can go away
 * during a wait, so mounted() is checked again before the models are used further.
 */
#include "app/home/home_startup.h"

#include "app/base/background_task.h"
#include "app/home/rooms.h"
#include "app/home/startup_rules.h"
#include "app/window/window_bridge.h"
#include "channels/voice_channel.h"

#include <exception>

namespace zivo::home {

namespace host = channels::voice::host_method;
using assistant::HostAnswer;

namespace {

const QString kHandsFree = QStringLiteral("hands_free_enabled");
// What held the user at the checklist when they last left it.
const QString kDismissedHold = QStringLiteral("permissions_dismissed");

QCoro::Task<void> ignoringFailure(QCoro::Task<HostAnswer> call) {
    try {
        co_await std::move(call);
    } catch (...) {
    }
}

// The exception is thrown again to learn its type. The pointer must not be null, which
// permissionStep() checks first.
QString failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

}  // namespace

HomeStartup::HomeStartup(Ports ports, QObject* parent) : QObject(parent), ports_(ports) {}

HomeStartup::~HomeStartup() {
    dispose();
}

void HomeStartup::mount() {
    assistant::Preferences& prefs = ports_.preferences;
    ports_.home.voice().start(ports_.buddyVoice);
    // Turns stay held until ensureThenLoad() calls backendChecked().
    ports_.home.holdTurnsUntilBackendChecked();
    ports_.home.setSpeakReplies(prefs.boolValue(QStringLiteral("speak_replies")).value_or(true));
    ports_.surroundings.attach(this);
    // Unset and false both lead to the reset; only a stored true skips it.
    if (prefs.boolValue(QStringLiteral("hands_free_reset_1")) != true) {
        runInBackground(startHandsFreeReset(), QStringLiteral("hands-free reset"));
    }
    const bool onTop = prefs.boolValue(QStringLiteral("always_on_top")).value_or(false);
    ports_.workspace.showAlwaysOnTop(onTop);
    if (ports_.window) ports_.window->setAlwaysOnTop(onTop);
    ports_.permissions.setListener([this] { permissionsChanged(); });
    // Without the mail room the desktop mail switch never changes afterwards.
    ports_.permissions.setMailConnector(ports_.mail.desktopMailEnabled());
    runInBackground(ports_.workspace.loadLoginItem(), QStringLiteral("login item"));
    const bool hud = prefs.boolValue(QStringLiteral("show_voice_hud")).value_or(true);
    ports_.home.setShowVoiceHud(hud);
    runInBackground(sendHud(hud), QStringLiteral("voice HUD"));
    runInBackground(ports_.home.voice().configureVoice(ports_.home.voice().voiceChoice()),
                    QStringLiteral("voice choice"));
    runInBackground(loadBluetooth(), QStringLiteral("Bluetooth state"));
    runInBackground(ensureThenLoad(), QStringLiteral("backend start"));
}

// The marker is written last, so a reset cut short between the two writes is done again at the
// next start.
QCoro::Task<void> HomeStartup::startHandsFreeReset() {
    co_await ports_.preferences.setBool(kHandsFree, true);
    co_await ports_.preferences.setBool(QStringLiteral("hands_free_reset_1"), true);
}

QCoro::Task<void> HomeStartup::sendHud(bool on) {
    co_await ignoringFailure(ports_.host.call(QString::fromLatin1(host::kSetHud), on));
}

QCoro::Task<void> HomeStartup::loadBluetooth() {
    const std::optional<Json> state = co_await ports_.workspace.bluetooth().state();
    if (state && mounted()) ports_.workspace.setBluetooth(*state);
}

QCoro::Task<void> HomeStartup::ensureThenLoad() {
    try {
        co_await ports_.supervisor.ensure();
    } catch (...) {
        // The load finds out whether a backend answers.
    }
    // Comes before the mounted check and after a failed ensure() too, so the held turns are
    // released in either case.
    ports_.home.backendChecked();
    if (!mounted()) co_return;
    followDataProblem();
    // Listening starts only after the first check, so changes during it do not start a second load
    // beside the one below.
    ports_.supervisor.setListener([this] { supervisorChanged(); });
    co_await ports_.workspace.load();
}

// Acts only when the two sides disagree: online without a serving backend goes offline, and
// offline with one loads again. If they agree, only the data problem is refreshed.
void HomeStartup::supervisorChanged() {
    if (!mounted()) return;
    const bool online = ports_.home.state().online;
    followDataProblem();
    if (!ports_.supervisor.serving()) {
        if (online) ports_.home.markOffline();
    } else if (!online) {
        runInBackground(ports_.workspace.load(), QStringLiteral("data load"));
    }
}

void HomeStartup::followDataProblem() {
    ports_.home.setDataProblem(ports_.supervisor.dataProblem());
}

void HomeStartup::startupLog(const QString& text) {
    ports_.surroundings.buddyLog(QStringLiteral("startup: ") + text);
}

QCoro::Task<void> HomeStartup::permissionStep() {
    bool gated = false;
    // The failure is carried out of the catch block because co_await is not allowed inside a
    // handler.
    std::exception_ptr failure;
    const QString dismissed = ports_.preferences.textValue(kDismissedHold).value_or(QString());
    try {
        gated = co_await ports_.permissions.start(ports_.preferences.boolValue(kHandsFree).value_or(true), dismissed);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed permission check does not hold the user up: the services start as if nothing were
    // missing.
    if (failure) {
        startupLog(QStringLiteral("permission check failed: ") + failureText(failure));
        if (mounted()) co_await launchServices();
        co_return;
    }
    startupLog(permissionsLine(gated, ports_.permissions.snapshot(), ports_.preferences.boolValue(kHandsFree)));
    if (!mounted()) co_return;
    forgetDismissalOnceClear();
    if (gated) {
        listenIfAllowed();
    } else {
        co_await launchServices();
    }
}

QCoro::Task<void> HomeStartup::launchServices() {
    if (servicesLaunched_ || !mounted()) co_return;
    // Set before the first wait, so a second call made while the notification request is open
    // returns at once.
    servicesLaunched_ = true;
    try {
        co_await ports_.surroundings.requestNotifications();
    } catch (...) {
    }
    co_await ports_.workspace.checkMacPermissions();
    // Checked again after the waits, in which the window may have closed or listening may have
    // been started elsewhere.
    if (!mounted() || ports_.home.state().voiceOn || autoListenStarted_) co_return;
    // Without a microphone there is nothing to listen to: hands-free starts
    // once the host reports one (`listenIfAllowed`).
    const auto snapshot = ports_.permissions.snapshot();
    // Only "noDevice" stops here. Any other state, or no snapshot at all, goes on, while
    // listenIfAllowed() wants both the microphone and speech granted.
    if (snapshot && snapshot->microphone == u"noDevice") co_return;
    if (ports_.preferences.boolValue(kHandsFree).value_or(true)) {
        autoListenStarted_ = true;
        ports_.voice.toggleVoice(true, false);
    }
}

// Runs at each permission change, so it must be harmless to repeat. It waits for a snapshot with
// both grants and then starts listening once.
void HomeStartup::listenIfAllowed() {
    if (!mounted() || ports_.home.state().voiceOn || autoListenStarted_) return;
    const auto snapshot = ports_.permissions.snapshot();
    if (!snapshot || !ports_.preferences.boolValue(kHandsFree).value_or(true)) return;
    if (snapshot->microphone == u"granted" && snapshot->speech == u"granted") {
        autoListenStarted_ = true;
        ports_.voice.toggleVoice(true, false);
    }
}

void HomeStartup::permissionsChanged() {
    if (!mounted()) return;
    ports_.workspace.takePermissions(ports_.permissions.gated(), ports_.permissions.snapshot());
    forgetDismissalOnceClear();
    listenIfAllowed();
}

void HomeStartup::forgetDismissalOnceClear() {
    // Nothing holds any more: whatever holds later is a change, and asks.
    if (!ports_.permissions.snapshot() || !ports_.permissions.holdKey().isEmpty()) return;
    // Avoids writing the preferences at each permission change when nothing is stored.
    if (ports_.preferences.textValue(kDismissedHold).value_or(QString()).isEmpty()) return;
    runInBackground(ports_.preferences.setText(kDismissedHold, QString()), QStringLiteral("permissions dismissal"));
}

void HomeStartup::closePermissions() {
    // The checklist stays away at later starts while the same holds.
    runInBackground(ports_.preferences.setText(kDismissedHold, ports_.permissions.holdKey()),
                    QStringLiteral("permissions dismissal"));
    // The hold key has been read for the stored dismissal by now; keep that read ahead of closing
    // the gate.
    ports_.permissions.close();
    ports_.workspace.setGated(false);
    runInBackground(launchServices(), QStringLiteral("services after the permissions"));
}

void HomeStartup::reminderNav(bool buddyTab) {
    ports_.workspace.openRoom(buddyTab ? room::kBuddy : room::kReminders);
}

// Notes each shown delivery once by its id. When nothing is shown the id is forgotten, so the same
// delivery shown again gets a new chat line. Custom deliveries get no "Reminder:" line.
void HomeStartup::deliveryChanged() {
    const auto shown = ports_.surroundings.shownDelivery();
    if (!shown) {
        lastDeliveryId_.reset();
        return;
    }
    if (shown->id == lastDeliveryId_ || !mounted()) return;
    lastDeliveryId_ = shown->id;
    if (!shown->custom) {
        ports_.home.addMessage(
            {QStringLiteral("Zivo"), QStringLiteral("Reminder: ") + shown->reminderTitle, QStringLiteral("Reminders")});
    }
}

// Runs once, also when called before the destructor. Listeners are removed before their owners are
// disposed, so the teardown does not call back into this object.
void HomeStartup::dispose() {
    if (disposed_) return;
    disposed_ = true;
    ports_.permissions.setListener({});
    ports_.permissions.dispose();
    ports_.workspace.cancelConnectionPolling();
    ports_.surroundings.attach(nullptr);
    laterTimers_.clear();
    // The voice state has to be read before the home model is disposed below. The host is told to
    // stop only if it is listening or speaking, and a failure of that call is ignored.
    if (ports_.home.state().voiceOn || ports_.home.state().speaking) {
        runInBackground(ignoringFailure(ports_.host.call(QString::fromLatin1(host::kStop), nullptr)),
                        QStringLiteral("stop listening"));
    }
    ports_.home.dispose();
    ports_.supervisor.setListener({});
    ports_.supervisor.dispose();
}

}  // namespace zivo::home
