/*
 * Passes state between the store and the host in both directions. Store listeners send reminders,
 * settings and save state out through the bridge or to the speaker, while menu events come back as
 * navigation or a settings update. A menu change to the settings takes the same path out as any
 * other, through the store's listener. Sending does not wait for the host; only the last save
 * blocks.
 */
#include "app/main/reminders/platform_glue.h"

#include "app/base/fire_and_forget.h"
#include "app/main/reminders/menu_rows.h"
#include "app/main/reminders/settings_follow_up.h"

#include <QDebug>
#include <QGuiApplication>

#include <exception>

namespace zivo::reminders {

PlatformGlue::PlatformGlue(ZivoServices& services, ReminderDelivery& delivery)
    : services_(services), delivery_(delivery) {}

PlatformGlue::~PlatformGlue() {
    // Zero marks a subscription that was never made, so a glue that was not started cancels
    // nothing. The listeners capture this object and must be gone before it is; the Qt connections
    // end with the QObject.
    if (remindersSubscription_ != 0) services_.store.reminders().listenable().removeListener(remindersSubscription_);
    if (settingsSubscription_ != 0) services_.store.settings().listenable().removeListener(settingsSubscription_);
    if (saveSubscription_ != 0) services_.store.saveState().removeListener(saveSubscription_);
    if (menuSubscription_ != 0) services_.bridge.cancel(menuSubscription_);
}

void PlatformGlue::start() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &PlatformGlue::didChangeAppLifecycleState);
        // The session ending asks for the data before it ends the app.
        connect(app, &QGuiApplication::commitDataRequest, this, &PlatformGlue::lastSave);
    }
    // Quit, and SIGTERM, SIGINT or SIGHUP through the host, end the event loop.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PlatformGlue::lastSave);
    remindersSubscription_ =
        services_.store.reminders().listenable().addListener([this](const auto&) { onReminders(); });
    settingsSubscription_ = services_.store.settings().listenable().addListener([this](const auto&) { onSettings(); });
    saveSubscription_ = services_.store.saveState().addListener([this](const auto&) { onSaveState(); });
    menuSubscription_ =
        services_.bridge.listenMenuActions([this](const desktop::MenuActionEvent& event) { onMenu(event); });
    // The first calls come after the subscriptions, so a change made in between is not missed.
    // Each handler reads the store's current value, which makes an extra call harmless.
    onSettings();
    onReminders();
    onSaveState();
}

void PlatformGlue::didChangeAppLifecycleState(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) return;
    delivery_.onResumed();
    fireAndForget(resume(), QStringLiteral("resume"));
}

QCoro::Task<void> PlatformGlue::resume() {
    // The flag is set before the first suspension, so switching to the app twice in quick
    // succession runs one reload. It is cleared after the catch, so a failed resume does not block
    // the next one.
    if (resuming_) co_return;
    resuming_ = true;
    try {
        // The reload comes first so that the schedule is reconciled with the document just read;
        // if it throws, reconciling is skipped.
        co_await services_.store.reload();
        co_await services_.scheduler.reconcile();
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("Zivo: resume reconcile failed: %1").arg(QString::fromUtf8(error.what()));
    }
    resuming_ = false;
}

void PlatformGlue::onReminders() {
    fireAndForget(services_.bridge.setMenuReminders(menuRows(services_.store.reminders().value())),
                  QStringLiteral("menu reminders"));
}

void PlatformGlue::onSaveState() {
    const documents::SaveState& state = services_.store.saveState().value();
    // Changes count only once a save has failed: three changes still waiting without a failure are
    // told as 0, the same three with a failure as 3 and its cause. An equal pair is not sent
    // again, and as the remembered pair starts at 0 with no cause, a start without a failure sends
    // nothing.
    const int count = state.failure ? int(state.changes.size()) : 0;
    std::pair<int, QString> told{count, count > 0 ? state.failure->causeSentence() : QString()};
    if (told == toldUnsaved_) return;
    toldUnsaved_ = told;
    fireAndForget(services_.bridge.setUnsavedChanges(told.first, told.second), QStringLiteral("unsaved changes"));
}

// Two signals lead here, so it can run twice as a session ends. Waiting is needed because a save
// merely started could not be resumed once the loop has stopped.
void PlatformGlue::lastSave() {
    // The event loop is ending: the save runs to its end here.
    QCoro::waitFor(services_.store.lastSave());
}

void PlatformGlue::onSettings() {
    const BuddySettings current = services_.settings();
    // On the first call there are no last settings to compare with. Afterwards the follow-up is
    // worked out from the old and new values, so the old ones are replaced only after this line.
    const SettingsFollowUp followUp = settingsFollowUp(lastSettings_, current, services_.desktop);
    lastSettings_ = current;
    if (followUp.applyToSpeaker) services_.speaker.apply(current);
    if (followUp.buddyVisible) {
        fireAndForget(services_.bridge.setBuddyVisible(*followUp.buddyVisible), QStringLiteral("buddy visibility"));
    }
}

void PlatformGlue::onMenu(const desktop::MenuActionEvent& event) {
    using desktop::MenuAction;
    switch (event.action) {
        case MenuAction::openReminder:
            if (event.reminderId) services_.nav.edit(*event.reminderId);
            return;
        case MenuAction::addReminder:
            services_.nav.add();
            return;
        case MenuAction::toggleBuddy: {
            // An event without a visibility, or one that repeats the stored setting, saves
            // nothing.
            if (!event.visible || *event.visible == services_.settings().showRunner()) return;
            BuddySettings::Changes changes;
            changes.showRunner = *event.visible;
            // Saving publishes the settings, and onSettings then tells the host.
            fireAndForget(services_.store.settings().update(
                              [changes](const BuddySettings& settings) { return settings.copyWith(changes); }),
                          QStringLiteral("buddy visibility"));
            return;
        }
        case MenuAction::myBuddy:
            services_.nav.go(ZivoTab::buddy);
            return;
        case MenuAction::settings:
            services_.nav.go(ZivoTab::settings);
            return;
        // Nothing to do here for these; naming them instead of using a default lets the compiler
        // point out an action added later.
        case MenuAction::openApp:
        case MenuAction::quit:
        case MenuAction::other:
            return;
    }
}

}  // namespace zivo::reminders
