#pragma once

#include "app/base/clock.h"
#include "app/buddy/snapshot/mascot_snapshot.h"
#include "app/documents/storage_backend.h"
#include "app/main/reminders/reminder_delivery.h"
#include "platform/appearance/appearance.h"
#include "platform/notifications/local_notifications_plugin.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/speech/text_to_speech.h"
#include "platform/timers/one_shot_timer.h"

#include <functional>
#include <memory>

namespace zivo::reminders {

struct ZivoServices;

// Everything the reminder runtime reaches outside the app. The app's
// composition root hands in the system's (`main::systemPlatform`); tests hand
// in fakes.
struct AppPlatform {
    using MakeDelivery = std::function<std::unique_ptr<ReminderDelivery>(ZivoServices&)>;

    // The plug-in the host registered on the engine; never null.
    platform::LocalNotificationsPlugin* notifications = nullptr;
    std::unique_ptr<documents::StorageBackend> storage;
    std::shared_ptr<const Clock> clock;
    platform::TimerSource* timers = nullptr;
    std::unique_ptr<platform::TextToSpeech> textToSpeech;
    std::unique_ptr<platform::SpeechRecognizer> recognizer;
    // The desktop's brightness and motion setting; light and moving when none.
    std::shared_ptr<platform::PlatformAppearance> appearance;
    // Pictures of the buddy for the notifications; none: notifications go
    // without one.
    std::unique_ptr<buddy::MascotSnapshot> snapshot;
    MakeDelivery makeDelivery;
};

}  // namespace zivo::reminders
