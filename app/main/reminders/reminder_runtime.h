#pragma once

#include "app/delivery/pre_roll_scheduler.h"
#include "app/documents/zivo_store.h"
#include "app/main/reminders/app_platform.h"
#include "app/main/reminders/buddy_speech_mouth.h"
#include "app/main/reminders/desktop_permission_gateway.h"
#include "app/main/reminders/platform_glue.h"
#include "app/main/reminders/reminder_delivery.h"
#include "app/main/reminders/zivo_services.h"
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "app/voice/buddy_voice.h"
#include "app/voice/tts_speaker.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

namespace zivo::reminders {

// The reminder engine in the running app: the store, the notification
// gateway and scheduler, the permission gateway and the system voice from
// `open`; the services, the delivery, the pre-roll and the glue from `start`.
// Everything lives until the app ends.
class ReminderRuntime {
public:
    // Loads the reminders document; schedules nothing yet.
    static QCoro::Task<std::unique_ptr<ReminderRuntime>> open(AppPlatform platform, desktop::NativeBridge& bridge);

    ReminderRuntime(const ReminderRuntime&) = delete;
    ReminderRuntime& operator=(const ReminderRuntime&) = delete;
    ~ReminderRuntime();

    // Once: a second start is a programming error (std::logic_error naming
    // the field already set). Never fails otherwise: a failing scheduler
    // start is logged, and the next return to the front reconciles again.
    QCoro::Task<void> start(bool desktop, voice::Dictation& dictation, voice::Speaker& speaker);

    // `view` inside the scope of a desktop view (services, delivery
    // controller, theme); only after start.
    QWidget* desktopView(QWidget* view);

    documents::ZivoStore& store() { return *store_; }
    reminders::ZivoScheduler& scheduler() { return *scheduler_; }
    PermissionGateway& permissions() { return *permissions_; }
    voice::BuddyVoice& voice() { return *voice_; }
    desktop::NativeBridge& bridge() { return bridge_; }
    platform::TimerSource& timers() { return timers_; }
    // The desktop's brightness and motion setting the app follows; none when
    // the platform gave none.
    const platform::PlatformAppearance* appearance() const { return platform_.appearance.get(); }
    // None before start.
    ZivoServices* services() { return services_.get(); }
    ReminderDelivery* delivery() { return delivery_.get(); }
    PlatformGlue* glue() { return glue_.get(); }

private:
    // The path of a picture of the buddy in the settings' character and
    // outfit, or none.
    QCoro::Task<std::optional<QString>> buddyPicture();

    ReminderRuntime(AppPlatform platform, desktop::NativeBridge& bridge, std::unique_ptr<documents::ZivoStore> store);

    AppPlatform platform_;
    desktop::NativeBridge& bridge_;
    std::unique_ptr<platform::TimerSource> ownTimers_;
    platform::TimerSource& timers_;
    std::unique_ptr<documents::ZivoStore> store_;
    std::unique_ptr<reminders::LocalNotificationsGateway> gateway_;
    std::unique_ptr<DesktopPermissionGateway> permissions_;
    std::unique_ptr<reminders::ZivoScheduler> scheduler_;
    std::unique_ptr<BuddySpeechMouth> mouth_;
    std::unique_ptr<voice::BuddyVoice> voice_;
    std::unique_ptr<voice::TtsSpeaker> tts_;
    // Set once by start; the glue and the pre-roll go first, as they follow
    // the services and the delivery.
    std::unique_ptr<ZivoServices> services_;
    std::unique_ptr<ReminderDelivery> delivery_;
    std::unique_ptr<delivery::PreRollScheduler> preRoll_;
    std::unique_ptr<PlatformGlue> glue_;
};

}  // namespace zivo::reminders
