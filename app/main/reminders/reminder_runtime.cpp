/*
 * Builds the reminder engine in two stages and owns its parts. Opening loads the store and wires
 * what needs only the platform; starting adds the parts that need the app's dictation and speaker,
 * each built on the ones before it. Events can reach the delivery before the scheduler is
 * initialised, and a launch event is handled last, once the parts are connected. Members refer to
 * one another by reference or raw pointer, so their declaration order is also what keeps
 * destruction in order.
 */
#include "app/main/reminders/reminder_runtime.h"

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/main/reminders/desktop_view_scope.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace zivo::reminders {

namespace {

template <typename T>
void setOnce(std::unique_ptr<T>& field, std::unique_ptr<T> value, const char* name) {
    // A second start fails with "ReminderRuntime.services is already set", as services are the
    // first field set, and leaves the running parts as they were.
    if (field) throw std::logic_error(std::string("ReminderRuntime.") + name + " is already set");
    field = std::move(value);
}

}  // namespace

QCoro::Task<std::unique_ptr<ReminderRuntime>> ReminderRuntime::open(AppPlatform platform,
                                                                    desktop::NativeBridge& bridge) {
    // One writer per reminders document: the host lets only one Zivo run per
    // user, and this is the only place the app opens the document.
    std::unique_ptr<documents::ZivoStore> store =
        co_await documents::ZivoStore::open(std::move(platform.storage), platform.clock);
    // The constructor is private, so std::make_unique cannot reach it. The storage has already
    // been moved out of the platform by now.
    co_return std::unique_ptr<ReminderRuntime>(new ReminderRuntime(std::move(platform), bridge, std::move(store)));
}

// The platform is moved in first because the timers are chosen from the stored copy: the
// platform's own source if it has one, otherwise a Qt source made and owned here.
ReminderRuntime::ReminderRuntime(AppPlatform platform, desktop::NativeBridge& bridge,
                                 std::unique_ptr<documents::ZivoStore> store)
    : platform_(std::move(platform)),
      bridge_(bridge),
      ownTimers_(platform_.timers != nullptr ? nullptr : std::make_unique<platform::QtTimerSource>()),
      timers_(platform_.timers != nullptr ? *platform_.timers : *ownTimers_),
      store_(std::move(store)) {
    reminders::LocalNotificationsGateway::Options options;
    // Every notification shows the buddy as he is dressed now, whichever
    // reminder it is for.
    if (platform_.snapshot) options.snapshotFor = [this](QString) { return buddyPicture(); };
    gateway_ = std::make_unique<reminders::LocalNotificationsGateway>(*platform_.notifications, std::move(options));
    permissions_ = std::make_unique<DesktopPermissionGateway>(*platform_.notifications);
    scheduler_ = std::make_unique<reminders::ZivoScheduler>(*store_, *gateway_, &timers_);
    mouth_ = std::make_unique<BuddySpeechMouth>(buddy::BuddyMouth::instance());
    voice_ = std::make_unique<voice::BuddyVoice>(std::move(platform_.textToSpeech), *mouth_);
    tts_ = std::make_unique<voice::TtsSpeaker>(*voice_);
}

ReminderRuntime::~ReminderRuntime() = default;

QCoro::Task<void> ReminderRuntime::start(bool desktop, voice::Dictation& dictation, voice::Speaker& speaker) {
    setOnce(services_,
            std::make_unique<ZivoServices>(*store_, *scheduler_, speaker, dictation, *permissions_, bridge_, desktop),
            "services");
    buddy_stage::ActiveBuddy::instance().setEnforceSingle(desktop);

    setOnce(delivery_, platform_.makeDelivery(*services_), "delivery");
    // Listening before the scheduler starts, so responses that arrive during
    // start-up reach the delivery.
    delivery_->start();
    // The callback holds a plain pointer to the delivery. That is sound because the delivery is
    // declared before the pre-roll and so destroyed after it.
    setOnce(preRoll_,
            std::make_unique<delivery::PreRollScheduler>(
                *store_, desktop, [delivery = delivery_.get()](QString id) { return delivery->preRoll(std::move(id)); },
                timers_),
            "preRoll");
    preRoll_->start();
    setOnce(glue_, std::make_unique<PlatformGlue>(*services_, *delivery_), "glue");
    glue_->start();

    // A failed init does not end the start: the delivery and the glue are already running, and the
    // launch event and the voice settings still follow.
    try {
        co_await scheduler_->init();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Zivo: scheduler init failed: %1").arg(QString::fromUtf8(error.what()));
    }
    if (auto launch = scheduler_->takeLaunchEvent()) co_await delivery_->handleEvent(*launch);
    tts_->init(store_->settings().value());
}

// Called only through the option set when there is a snapshot, so the pointer is not checked
// again. Settings and time are read per call, which keeps the outfit current.
QCoro::Task<std::optional<QString>> ReminderRuntime::buddyPicture() {
    const BuddySettings& settings = store_->settings().value();
    co_return platform_.snapshot->file(buddy::characterFor(settings),
                                       buddy::outfitFor(settings, platform_.clock->now()));
}

// The services double as the sign that start has run. The scope is made without a parent, so the
// caller has to give it an owner.
QWidget* ReminderRuntime::desktopView(QWidget* view) {
    if (!services_) throw std::logic_error("ReminderRuntime.desktopView before start");
    return new DesktopViewScope(*services_, delivery_->controller(), platform_.appearance.get(), view);
}

}  // namespace zivo::reminders
