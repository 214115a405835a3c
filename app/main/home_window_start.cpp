/*
 * Builds the home window inside the main frame and ties it to the reminder runtime, the backend
 * manager and the buddy's voice. One object, a child of the frame, creates the session, then the
 * backend supervisor over the session's client, then the start-up that drives both. The mail and
 * memory controllers are made for the session before the start-up exists, so their callbacks test
 * for it at each call. Store changes flow to the window's models through listeners, and user
 * actions flow back through the rooms. Teardown removes the store listeners first, because the
 * runtime's store is not the window's own.
 */
#include "app/main/home_window_start.h"

#include "app/assistant/buddy_presence_link.h"
#include "app/base/background_task.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/home/home_startup.h"
#include "app/home/rooms.h"
#include "app/home/views/home_session.h"
#include "app/home/views/organic_binding.h"
#include "app/mail/mail_controller.h"
#include "app/mail/views/mail_room.h"
#include "app/memory/memory_controller.h"
#include "app/memory/views/memory_room.h"
#include "app/my_buddy/views/my_buddy_rooms.h"
#include "app/reminders/model/quiet_hours.h"
#include "app/reminders/views/reminders_room.h"
#include "app/reminders/wording/reminder_wording.h"
#include "app/supervision/views/backend_settings.h"
#include "app/voice/buddy_voice_gate.h"
#include "app/voice/cloud_voice.h"
#include "app/voice/microphone_hold.h"
#include "app/voice/zivo_cloud_voice.h"
#include "channels/voice_channel.h"
#include "engine/qt_frame_ticker.h"

#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace zivo::main {

namespace {

using reminders::AppNav;
using reminders::PermissionStepKind;
using reminders::ReminderDelivery;
using reminders::ReminderRuntime;
using reminders::ZivoServices;
using reminders::ZivoTab;

// An unsaved draft is not counted until the disk has taken it.
int openCount(const QList<reminders::Reminder>& store, const documents::SaveState& saving) {
    // With five reminders, one completed and another still unsaved, the count is 3. Completion and
    // saving are separate conditions, so a reminder that fails both is still left out just once.
    return int(std::count_if(store.begin(), store.end(), [&saving](const reminders::Reminder& r) {
        return !r.completedAt().has_value() && !saving.isUnsaved(r.id());
    }));
}

QString iconName(home::HomeDelivery::Icon icon) {
    // Whatever is not unreadMail gets the book, so a new icon value needs its own case here.
    return icon == home::HomeDelivery::Icon::unreadMail ? QStringLiteral("unread-mail") : QStringLiteral("open-book");
}

// The window's alert as the reminders' stage takes it.
delivery::CustomDelivery customOf(home::HomeDelivery alert) {
    delivery::CustomDelivery custom;
    custom.id = alert.id;
    custom.title = alert.title;
    custom.line = alert.line;
    custom.heading = alert.heading;
    custom.doneLabel = alert.primaryLabel;
    custom.snoozeLabel = alert.laterLabel;
    custom.dismissLabel = alert.dismissLabel;
    custom.icon = iconName(alert.icon);
    // The stage counts in microseconds: a delay of ten minutes becomes 600,000,000.
    custom.snoozeFor = std::chrono::duration_cast<Microseconds>(alert.laterDelay);
    custom.onDone = alert.primary;
    custom.onDismiss = alert.dismiss;
    // The stage passes a duration, but the window's later callback takes none, so the argument is
    // dropped. The body never suspends: later() has run by the time the task is handed back, and
    // the captured copy is not needed afterwards.
    custom.onSnooze = [later = alert.later](Microseconds) -> QCoro::Task<void> {
        later();
        co_return;
    };
    custom.doneReply = alert.primaryReply;
    custom.snoozeReply = alert.laterReply;
    custom.dismissReply = alert.dismissReply;
    return custom;
}

// What the home window follows and asks of the reminder runtime and the host.
class RuntimeSurroundings final : public home::HomeSurroundings {
public:
    explicit RuntimeSurroundings(ReminderRuntime& runtime) : runtime_(runtime) {}
    // The connected lambdas hold the raw events pointer, and the runtime's objects can outlive
    // this one, so both connections are cut here.
    ~RuntimeSurroundings() override { attach(nullptr); }

    // Old connections go first, so attaching twice does not report each change twice, and a null
    // argument simply detaches. Disconnecting a connection that was never made is harmless in Qt.
    void attach(home::HomeEvents* events) override {
        QObject::disconnect(navigation_);
        QObject::disconnect(delivery_);
        if (!events) return;
        // Services or delivery may be absent; the matching connection is then not made, and a
        // later attach is needed to pick them up.
        if (ZivoServices* services = runtime_.services()) {
            AppNav& nav = services->nav;
            navigation_ = QObject::connect(&nav, &AppNav::changed, [events, &nav] {
                // The flag is true on the buddy and settings tabs and false on the rest, so a move
                // between those two reports true again.
                events->reminderNav(nav.tab() == ZivoTab::buddy || nav.tab() == ZivoTab::settings);
            });
        }
        if (ReminderDelivery* delivery = runtime_.delivery()) {
            delivery_ = delivery->onChanged([events] { events->deliveryChanged(); });
        }
    }
    QCoro::Task<bool> requestNotifications() override {
        co_return co_await runtime_.permissions().request(PermissionStepKind::notifications);
    }
    void buddyLog(const QString& line) override {
        // The window does not wait for the host: the call runs in the background with its
        // exceptions swallowed by logQuietly.
        runInBackground(logQuietly(runtime_.bridge().buddyLog(line)), QStringLiteral("buddy log"));
    }
    void showMainWindow() override {
        runInBackground(logQuietly(runtime_.bridge().showMainWindow()), QStringLiteral("show main window"));
    }
    std::optional<home::ShownDelivery> shownDelivery() const override {
        ReminderDelivery* delivery = runtime_.delivery();
        // The shared pointer keeps the delivery alive while its fields are copied. No delivery
        // object and nothing on show both come out as nullopt; the flag in the result tells a
        // custom delivery from a plain reminder.
        const auto current = delivery ? delivery->current() : nullptr;
        if (!current) return std::nullopt;
        return home::ShownDelivery{current->reminder.id(), current->custom.has_value(), current->reminder.title()};
    }
    void openDelivery(home::HomeDelivery alert) override {
        // Without a delivery the alert is dropped and none of its callbacks run.
        if (ReminderDelivery* delivery = runtime_.delivery()) delivery->openCustom(customOf(std::move(alert)));
    }

private:
    // Failures of the host's bridge are of no concern to the window.
    static QCoro::Task<void> logQuietly(QCoro::Task<void> call) {
        // The task is taken by value, so it lives in this coroutine's frame until it ends.
        // Catching everything here also covers exceptions that do not derive from std::exception.
        try {
            co_await std::move(call);
        } catch (...) {
        }
    }

    ReminderRuntime& runtime_;
    QMetaObject::Connection navigation_;
    QMetaObject::Connection delivery_;
};

// The window's start-up makes sure of the backend through the app's manager:
// a backend of the shipped version, as the user's service or the app's child.
// The window's requests follow what the manager knows: nothing is sent to
// another program on the port, and a backend that is not there is named with
// its cause.
class ManagedBackend final : public home::BackendSupervisor {
public:
    ManagedBackend(std::shared_ptr<supervision::BackendManager> manager, assistant::BackendClient& client)
        : manager_(std::move(manager)), client_(client) {
        // The listener reports changes from now on; this first call gives the client the state the
        // manager already has.
        follow();
        listener_ = manager_->addListener([this] {
            // The client is updated before the window's listener runs, so a request sent from that
            // listener already follows the new refusal and absence.
            follow();
            if (changed_) changed_();
        });
    }
    // The manager is shared and may live on, while the listener captures this. Only the manager is
    // touched here, so this may run after the session and its client are gone.
    ~ManagedBackend() override { manager_->removeListener(listener_); }

    QCoro::Task<void> ensure() override { co_await manager_->ensure(); }
    void dispose() override { manager_->dispose(); }
    bool serving() const override { return manager_->reach().serving; }
    // An empty result means the manager reports no problem; a reported one is cut to a short
    // sentence for the window.
    std::optional<QString> dataProblem() const override {
        const auto problem = manager_->dataProblem();
        return problem ? std::optional(supervision::shortSentence(*problem)) : std::nullopt;
    }
    // There is one slot: a second listener replaces the first, and an empty function switches the
    // reports off.
    void setListener(std::function<void()> listener) override { changed_ = std::move(listener); }

private:
    void follow() {
        // Both values come from one snapshot, so the client is not given a refusal from one state
        // and an absence from another. They are set on every change, which also clears values that
        // no longer hold.
        const supervision::BackendReach reach = manager_->reach();
        client_.setRefusal(reach.refusal);
        client_.setAbsence(reach.absence);
    }

    std::shared_ptr<supervision::BackendManager> manager_;
    assistant::BackendClient& client_;
    int listener_ = 0;
    std::function<void()> changed_;
};

// Runs the permission step once, after the workspace's first frame.
class FirstFrame final : public QObject {
public:
    // The watched widget is the parent, so this object goes when the widget does, even if no paint
    // ever came.
    FirstFrame(QWidget* watched, std::function<void()> then) : QObject(watched), then_(std::move(then)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            // The step is put off to the event loop because the filter runs before the widget has
            // painted. Exchanging then_ for an empty function makes it run once, and passing this
            // as context cancels the timer if the widget is destroyed first.
            QTimer::singleShot(0, this, std::exchange(then_, nullptr));
        }
        // The event is passed on; returning true would swallow the paint.
        return false;
    }

private:
    std::function<void()> then_;
};

// What the home window reads of the reminder runtime and the buddy's voice,
// and the parts that live as long as the window.
class HomeWindowParts final : public QObject, public assistant::CloudVoiceChoice, public assistant::BuddyVoiceLink {
public:
    // The frame is the QObject parent and deletes this object. The order of the body matters:
    // session, listeners, supervisor, start-up, and only then the first mount.
    HomeWindowParts(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    assistant::Preferences& preferences, std::shared_ptr<supervision::BackendManager> backend)
        : QObject(&frame), runtime_(runtime), surroundings_(runtime) {
        // Building the session is expected to run the two maker callbacks, which set mail_ and
        // memory_. session_ and startup_ are still null at that time, so the makers must not use
        // either directly.
        session_ = std::make_unique<home::HomeSession>(
            home::HomeSession::Inputs{
                engine.appMessenger(),
                {runtime_.store(), runtime_.scheduler()},
                *this,
                presence_,
                preferences,
                &frame.bridge(),
                backend->address().base,
                [this, &engine, &preferences](auto&... parts) { return makeMail(engine, preferences, parts...); },
                memoryMaker(preferences)},
            frame.workspaceHost());
        home::bindOrganicWindow(frame.view(), session_->model());
        if (const platform::PlatformAppearance* appearance = runtime_.appearance())
            session_->view()->followAppearance(*appearance);
        using RoomLook = home::HomeWorkspace::RoomLook;
        home::HomeWorkspace& view = *session_->view();
        // The rooms are given as factories, so each looks up the controllers and the runtime's
        // services when it is called, not now. The look reaches just the rooms that take a theme.
        view.setRoom(home::room::kReminders, [this](RoomLook look) { return remindersRoom(look.dark); });
        view.setRoom(home::room::kMemory, [this](RoomLook) { return memoryRoom(); });
        view.setRoom(home::room::kMail, [this](RoomLook) { return mailRoom(); });
        view.setRoom(home::room::kBuddy, [this](RoomLook look) { return buddyRoom(look.dark); });
        view.setRoom(home::room::kWardrobe, [this](RoomLook look) { return wardrobeRoom(look.dark); });
        // Captures its own share of the manager, which has to happen before the pointer is moved
        // into the supervisor below.
        view.setKeysCard([backend](std::function<void()> onChanged) -> QWidget* {
            auto* card = new supervision::BackendSettings(backend, std::move(onChanged));
            card->setObjectName(QStringLiteral("keys-card"));
            return card;
        });
        // memory_ is used without a test, so the session must have made its memory controller by
        // now. The room's content and the count of items open today are refreshed together.
        memoryListener_ = memory_->addListener([this] {
            session_->model().memoryChanged();
            session_->model().setMemoryOpen(memory_->openToday());
        });
        // A delivery the pop-up does not show is performed over the workspace.
        if (ReminderDelivery* delivery = runtime_.delivery()) delivery->stageOverlay(frame.workspaceHost());
        // The last use of backend, hence the move. The supervisor writes into the session's
        // client, so the session has to exist first.
        supervisor_ = std::make_unique<ManagedBackend>(std::move(backend), session_->backend());
        // From here on the callbacks of the mail and memory controllers find a start-up and pass
        // their deliveries on.
        startup_ = std::make_unique<home::HomeStartup>(home::HomeStartup::Ports{
            session_->homeModel(), session_->model(), session_->host(), preferences, session_->voice(), *supervisor_,
            session_->permissions(), surroundings_, session_->mail(), session_->memory(), session_->clock(),
            session_->timers(), &frame.bridge(), this});
        // Recounts from the store instead of adjusting the old number, so it gives the right
        // result whichever listener calls it and however often.
        const auto follow = [this] {
            documents::ReminderStore& store = runtime_.store().reminders();
            session_->model().setOpenReminders(openCount(store.value(), store.saveState().value()));
        };
        // Listeners report later changes only; this call sets the first count.
        follow();
        listener_ = runtime_.store().reminders().listenable().addListener([follow](const auto&) { follow(); });
        // Saving a draft can change the count without changing the list: one reminder written to
        // disk takes it from 3 to 4. Hence a second listener on the save state.
        saveListener_ = runtime_.store().saveState().addListener([follow](const auto&) { follow(); });
        // Presence and voice both depend on the buddy's settings, so each is told to look again
        // after any change to them.
        settingsListener_ = runtime_.store().settings().listenable().addListener([this](const BuddySettings&) {
            session_->homeModel().syncPresence();
            session_->homeModel().voice().voiceSettingsChanged();
        });
        // The checklist's desktop mail row follows the mail switch.
        if (mail_) {
            // With this as the context object, Qt drops the connection by itself; the destructor
            // has nothing to remove for it.
            connect(mail_, &mail::MailController::changed, this, [this] {
                session_->permissions().setMailConnector(mail_->desktopMailEnabled());
                session_->model().setUnreadImportantMail(int(mail_->unreadImportant().size()));
            });
        }
        // The callback uses startup_, so the checklist is shown after the start-up has been built.
        session_->showPermissionChecklist([this] { startup_->closePermissions(); });
        startup_->mount();
        // Installed after mount() and owned by the view it watches, so the pointer need not be
        // kept. The permission step waits for the first paint.
        new FirstFrame(session_->view(),
                       [this] { runInBackground(startup_->permissionStep(), QStringLiteral("permission step")); });
    }
    // The store listeners capture this and belong to the longer-lived runtime, so they go first.
    // The controllers and the start-up are then told to stop while the session that they work with
    // is still whole.
    ~HomeWindowParts() override {
        runtime_.store().settings().listenable().removeListener(settingsListener_);
        runtime_.store().reminders().listenable().removeListener(listener_);
        runtime_.store().saveState().removeListener(saveListener_);
        if (mail_) mail_->dispose();
        memory_->dispose();
        startup_->dispose();
        // Reset by hand because member order would destroy the start-up and supervisor before the
        // session. This way the session's callbacks still find startup_ and surroundings_ intact
        // while it is torn down.
        session_.reset();
    }

    // Voice and gender are worked out from the current settings at each call, so a new choice
    // needs no update here.
    QString voiceChoice() const override { return voice::sharedVoice(settings()).voiceId; }
    QString gender() const override { return voice::sharedVoice(settings()).gender; }

    bool speaking() const override {
        // The shared cloud voice may be absent. Then nothing is speaking, and the speech events
        // and stop requests below do nothing.
        const voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice();
        return cloud && cloud->speaking();
    }
    void onBuddySpeech(const Json& arguments) override {
        if (voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice()) cloud->onBuddySpeech(arguments);
    }
    QCoro::Task<void> stop() override {
        if (voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice()) co_await cloud->stop();
    }
    // Mute and hold go to the process-wide voice gate, not to the cloud voice, so they work even
    // when there is no cloud voice.
    void setMuted(bool muted) override { voice::BuddyVoiceGate::instance().setMuted(muted); }
    void setHoldCallback(std::function<QCoro::Task<void>(bool)> onHold) override {
        voice::BuddyVoiceGate::instance().setHoldCallback(std::move(onHold));
    }
    bool reactsToVoice() const override { return settings().reactsToVoice(); }
    // The microphone is held so the buddy does not hear himself.
    QCoro::Task<void> previewSystemVoice() override {
        co_await voice::whileHolding(voice::BuddyVoiceGate::instance(),
                                     runtime_.voice().say(voice::previewLine(settings())));
    }

private:
    // Reads the store anew on each call. The quiet-hours and voice callbacks go through here and
    // so follow changed settings without a listener.
    const BuddySettings& settings() const { return runtime_.store().settings().value(); }

    // The window's one mail controller: new mail goes to the buddy's delivery
    // and its lines to the chat, once the start-up exists.
    std::unique_ptr<assistant::MailControllerApi> makeMail(engine::Engine& engine, assistant::Preferences& preferences,
                                                           assistant::BackendClient& client, const Clock& clock,
                                                           platform::TimerSource& timers) {
        // Static, so the callbacks below can use it without capturing it and it is still there
        // when they run after this method has returned.
        static const QString kBriefingDay = QStringLiteral("mail_briefing_day");
        // The ports are given by position, so their order must match the declaration. Clock,
        // timers and client arrive by reference and have to outlive the controller.
        auto controller = std::make_unique<mail::MailController>(mail::MailController::Ports{
            assistant::requestThrough(client), std::make_shared<mail::MailChannelHost>(engine.appMessenger()),
            [this](std::vector<assistant::MailItem> items) {
                // Does nothing until the start-up exists; the test is made at each call, as the
                // controller is built earlier.
                if (startup_) startup_->deliverMail(std::move(items));
            },
            [this, &clock] { return reminders::QuietHours::fromSettings(settings()).contains(clock.now()); },
            [this](QString text) {
                if (startup_)
                    runInBackground(startup_->mailNotice(std::move(text), true), QStringLiteral("mail notice"));
            },
            clock, timers, [&preferences] { return preferences.textValue(kBriefingDay); },
            [&preferences](QString day) {
                runInBackground(preferences.setText(kBriefingDay, std::move(day)), QStringLiteral("mail briefing day"));
            },
            mail::qtSleeper()});
        // The session takes ownership with the return value; mail_ is a plain view of the same
        // object for the rooms and the destructor.
        mail_ = controller.get();
        return controller;
    }

    // The Memory controller over the session's backend and host voice; its
    // evening summary goes to the start-up's delivery once that exists.
    decltype(home::HomeSession::Inputs::makeMemory) memoryMaker(assistant::Preferences& preferences) {
        return [this, &preferences](assistant::BackendClient& backend, assistant::HostVoice& host, const Clock& clock,
                                    platform::TimerSource& timers) -> std::unique_ptr<assistant::MemoryControllerApi> {
            // A local, unlike the mail key, so the callbacks capture it by value; a reference
            // would dangle once the maker returns.
            const QString eveningKey = QStringLiteral("memory_evening_day");
            auto controller = std::make_unique<memory::MemoryController>(memory::MemoryController::Ports{
                .request = assistant::requestThrough(backend),
                .requestLong =
                    [&backend](QString path, std::optional<Json> body) {
                        // The long request differs from the plain one by its own limit of 90
                        // seconds.
                        return backend.requestWithin(std::move(path), std::move(body), std::chrono::seconds(90));
                    },
                .setIndicator =
                    [&host](const QString& state) {
                        // sendIndicator takes its own copy of the state, since the reference given
                        // here may be gone before the background call ends.
                        runInBackground(sendIndicator(host, state), QStringLiteral("memory indicator"));
                    },
                .deliverEvening =
                    [this](Json items) {
                        // The same rule as for mail: without a start-up the summary is not passed
                        // on.
                        if (startup_) startup_->deliverMemoryEvening(std::move(items));
                    },
                .isQuiet = [this,
                            &clock] { return reminders::QuietHours::fromSettings(settings()).contains(clock.now()); },
                .eveningDay = [&preferences, eveningKey] { return preferences.textValue(eveningKey); },
                .setEveningDay =
                    [&preferences, eveningKey](const QString& day) {
                        // Writes the key that eveningDay reads. The write runs in the background,
                        // so a read right after it should not count on the new day being on disk.
                        runInBackground(preferences.setText(eveningKey, day), QStringLiteral("memory evening day"));
                    },
                .clock = clock,
                .timers = timers});
            // Must be set before the session's constructor returns, because the window's
            // constructor then adds a listener through it.
            memory_ = controller.get();
            return controller;
        };
    }

    // The host keeps the state for its status menu; a failed call changes
    // nothing here.
    static QCoro::Task<void> sendIndicator(assistant::HostVoice& host, QString state) {
        // The try covers building the arguments as well as the call, so no failure leaves this
        // task.
        try {
            Json arguments = Json::object();
            arguments["state"] = json::fromQString(state);
            co_await host.call(QString::fromLatin1(channels::voice::host_method::kSetMemory), std::move(arguments));
        } catch (...) {
        }
    }

    static QCoro::Task<QString> reminderMessage(assistant::HomeModel& home, Json item) {
        // The item is a by-value parameter, so it belongs to this coroutine and can be moved into
        // the call. The room gets only the message text of the outcome.
        const Json outcome = co_await home.memoryReminder(std::move(item));
        co_return json::memberText(outcome, "message");
    }

    QWidget* memoryRoom() {
        // The room works on the window's one memory controller, so what it changes there also
        // reaches the model through memoryListener_.
        return new memory::MemoryRoom(
            {.controller = *memory_,
             .onRemind =
                 [this](memory::MemoryItem item) { return reminderMessage(session_->homeModel(), item.data()); },
             .onNotice = [this](const QString& text) { session_->homeModel().notify(text, false); }});
    }

    // The Mail room over the window's one controller; its lines go to the
    // chat as the assistant's mail lines and are said aloud.
    QWidget* mailRoom() {
        // No mail controller means no room: the workspace gets a null widget and has to cope with
        // it.
        if (!mail_) return nullptr;
        return new mail::MailRoom(
            {.controller = *mail_,
             .gate = session_->gate(),
             .clock = session_->clock(),
             .onRead =
                 [this](QString key) {
                     // Reading runs in the background, so the room stays responsive; the key is
                     // moved into the task, which may outlive this callback.
                     if (startup_) runInBackground(startup_->readMail(std::move(key)), QStringLiteral("read mail"));
                 },
             .onMessage =
                 [this](QString text) {
                     if (startup_)
                         runInBackground(startup_->mailNotice(std::move(text)), QStringLiteral("mail notice"));
                 }});
    }

    // The reminders room over the runtime's services; none until they run.
    QWidget* remindersRoom(bool dark) {
        ZivoServices* services = runtime_.services();
        if (!services) return nullptr;
        // The nav handed over is the one RuntimeSurroundings follows, so moving between tabs in
        // this room reaches the window's events. The theme is fixed from dark when the room is
        // made; another look needs a new room.
        return new reminders::RemindersRoom(
            {.screens = {.scheduler = services->scheduler,
                         .settings = services->store.settings().listenable(),
                         .dictation = services->dictation,
                         .nav = &services->nav,
                         .clock = session_->clock(),
                         .mascot = {.tickers = engine::QtFrameTickerProvider::instance(),
                                    .buddy = buddy_stage::ActiveBuddy::instance()},
                         .clockMode = [] { return reminders::clockModeFor(QLocale::system()); },
                         .animationsDisabled = false,
                         .theme = ui::ZivoTheme::forDark(dark)},
             .reminders = services->store.reminders(),
             .lines = services->lines});
    }

    QWidget* buddyRoom(bool dark) {
        // Asks for the services each time a room is made, so a room that could not be built
        // earlier can be built once the runtime has them.
        auto services = buddyScreens(dark);
        if (!services) return nullptr;
        // The button leads to the wardrobe through the window's model, so the workspace and not
        // this room changes what is shown.
        return new my_buddy::MyBuddyRoom(*services, [this] { session_->model().openRoom(home::room::kWardrobe); });
    }

    QWidget* wardrobeRoom(bool dark) {
        auto services = buddyScreens(dark);
        return services ? new my_buddy::WardrobeRoom(*services) : nullptr;
    }

    // What the My Buddy and wardrobe rooms reach; none until the reminders'
    // services run.
    std::optional<my_buddy::BuddyScreenServices> buddyScreens(bool dark) {
        ZivoServices* services = runtime_.services();
        if (!services) return std::nullopt;
        my_buddy::BuddyScreenServices screens{
            .settings = services->store.settings(),
            .speaker = services->speaker,
            .clock = session_->clock(),
            .timers = runtime_.timers(),
            .mascot = {.tickers = engine::QtFrameTickerProvider::instance(),
                       .buddy = buddy_stage::ActiveBuddy::instance()},
            .clockMode = [] { return reminders::clockModeFor(QLocale::system()); },
            .platform = my_buddy::ScreenPlatform::desktop,
            .voicePresent = [] { return buddy_stage::BuddyPresence::instance().voiceAvailable(); },
            .theme = ui::ZivoTheme::forDark(dark)};
        // The buddy's home exists only while he runs on the desktop.
        if (ReminderDelivery* delivery = runtime_.delivery(); delivery && services->desktop) {
            // Both fields are set together or left unset, so the screens see either a placement
            // with a way back to the strip or neither. They refer to the delivery's own
            // controller, which must outlive the room.
            home_spot::HomeSpotController& home = delivery->controller().home();
            screens.homePlacement = &home.placement();
            screens.backToStrip = [&home] { runInBackground(home.clear(), QStringLiteral("back to the strip")); };
        }
        return screens;
    }

    ReminderRuntime& runtime_;
    // Declared before the session and the start-up, so it outlives the start-up that was given a
    // reference to it.
    RuntimeSurroundings surroundings_;
    // The process' one presence, the one the buddy strip shows.
    assistant::BuddyPresenceLink presence_{buddy_stage::BuddyPresence::instance()};
    std::unique_ptr<home::HomeSession> session_;
    // Sits between the other two on purpose: the start-up refers to it and is destroyed before it.
    std::unique_ptr<ManagedBackend> supervisor_;
    std::unique_ptr<home::HomeStartup> startup_;
    // The mail and memory pointers are views of controllers that the session owns; they stay null
    // until the makers have run and must not be used after the session is reset.
    mail::MailController* mail_ = nullptr;
    memory::MemoryController* memory_ = nullptr;
    int memoryListener_ = 0;
    int listener_ = 0;
    int saveListener_ = 0;
    int settingsListener_ = 0;
};

}  // namespace

void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    assistant::Preferences& preferences, std::shared_ptr<supervision::BackendManager> backend) {
    // The pointer is not kept: the object makes itself a child of the frame and is deleted with
    // it, so a second call for the same frame would add a second set of parts.
    new HomeWindowParts(engine, frame, runtime, preferences, std::move(backend));
}

}  // namespace zivo::main
