#pragma once

#include "app/base/clock.h"
#include "app/reminders/services/storage_backend.h"
#include "app/runtime/reminder_delivery.h"
#include "platform/notifications/local_notifications_plugin.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/speech/text_to_speech.h"
#include "platform/timers/one_shot_timer.h"

#include <functional>
#include <memory>

namespace zivo::engine {
class Engine;
}

namespace zivo::runtime {

struct ZivoServices;

// Everything the reminder runtime reaches outside the app. The app's entry
// takes the system's; tests hand in fakes.
struct AppPlatform {
    using MakeDelivery = std::function<std::unique_ptr<ReminderDelivery>(ZivoServices&)>;

    // The plug-in the host registered on the engine; never null.
    platform::LocalNotificationsPlugin* notifications = nullptr;
    std::unique_ptr<reminders::StorageBackend> storage;
    std::shared_ptr<const Clock> clock;
    platform::TimerSource* timers = nullptr;
    std::unique_ptr<platform::TextToSpeech> textToSpeech;
    std::unique_ptr<platform::SpeechRecognizer> recognizer;
    MakeDelivery makeDelivery;

    // The system's services, with the notification plug-in the host
    // registered on `engine`. Throws std::logic_error when there is none.
    static AppPlatform system(engine::Engine& engine);
};

}  // namespace zivo::runtime
