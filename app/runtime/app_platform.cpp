/*
 * Gathers the real system services into one AppPlatform, which the caller then owns, apart from
 * the notification plug-in, which is only pointed to.
 */
#include "app/runtime/app_platform.h"

#include "app/reminders/services/file_storage_backend.h"
#include "app/runtime/reminder_delivery_controller.h"
#include "engine/engine.h"
#include "platform/notifications/local_notifications_engine_plugin.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/qt_audio_capture.h"
#include "platform/speech/espeak_text_to_speech.h"
#include "platform/speech/qt_pcm_player.h"

#include <stdexcept>

namespace zivo::runtime {

AppPlatform AppPlatform::system(engine::Engine& engine) {
    AppPlatform out;
    out.notifications = platform::LocalNotificationsEnginePlugin::find(engine.plugins());
    // Checked before anything else is made, so a host without the plug-in fails at startup with a
    // clear message and not later on a null pointer.
    if (out.notifications == nullptr) {
        throw std::logic_error("the host registered no local-notification plug-in");
    }
    out.storage = reminders::zivoReminderFile();
    out.clock = std::make_shared<SystemClock>();
    out.textToSpeech = std::make_unique<platform::EspeakTextToSpeech>(std::make_unique<platform::QtPcmPlayer>());
    out.recognizer = std::make_unique<platform::PocketSphinxRecognizer>(std::make_unique<platform::QtAudioCapture>());
    // Only a factory is stored, since a delivery is made from ZivoServices, which do not exist yet
    // at this point.
    out.makeDelivery = [](ZivoServices&) { return std::make_unique<ReminderDeliveryController>(); };
    return out;
}

}  // namespace zivo::runtime
