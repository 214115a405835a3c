/*
 * Fills one AppPlatform with the real services of the desktop. The notification plug-in is only
 * looked up on the engine, so the struct holds a pointer to it, while the other services come from
 * the calls here and are handed over with the struct. The delivery is not made yet: the runtime
 * gets a factory for it.
 */
#include "app/main/system_platform.h"

#include "app/documents/file_storage_backend.h"
#include "app/main/desktop_delivery.h"
#include "engine/engine.h"
#include "platform/appearance/portal_appearance.h"
#include "platform/notifications/local_notifications_engine_plugin.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/qt_audio_capture.h"
#include "platform/speech/espeak_text_to_speech.h"
#include "platform/speech/pulse_pcm_player.h"

#include <stdexcept>

namespace zivo::main {

reminders::AppPlatform systemPlatform(engine::Engine& engine) {
    reminders::AppPlatform out;
    out.notifications = platform::LocalNotificationsEnginePlugin::find(engine.plugins());
    if (out.notifications == nullptr) {
        throw std::logic_error("the host registered no local-notification plug-in");
    }
    out.storage = documents::zivoReminderFile();
    out.clock = std::make_shared<SystemClock>();
    out.textToSpeech = std::make_unique<platform::EspeakTextToSpeech>(std::make_unique<platform::PulsePcmPlayer>());
    out.recognizer = std::make_unique<platform::PocketSphinxRecognizer>(std::make_unique<platform::QtAudioCapture>());
    out.appearance = std::make_shared<platform::PortalAppearance>();
    out.snapshot = std::make_unique<buddy::MascotSnapshot>();
    // The closure keeps its own references to the clock and the appearance, so it can be called
    // long after this function has returned.
    out.makeDelivery = [clock = out.clock, appearance = out.appearance](reminders::ZivoServices& services) {
        return makeDesktopDelivery(services, clock, appearance);
    };
    return out;
}

}  // namespace zivo::main
