#pragma once

#include "engine/engine.h"
#include "host/services/bluetooth/bluetooth_service.h"
#include "host/services/desktop/zivo_desktop.h"
#include "host/services/desktop_control/default_app_opener.h"
#include "host/services/desktop_control/service/desktop_executor.h"
#include "host/services/mail/zivo_mail.h"
#include "host/services/menu_bar/zivo_menu_bar.h"
#include "host/services/permissions/zivo_permissions.h"
#include "host/services/voice/hud/zivo_voice_hud.h"
#include "host/services/voice/reply/reply_speech.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/appearance/portal_appearance.h"
#include "platform/http/qt_http_client.h"
#include "platform/recognition/qt_audio_capture.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/recognition/voice_processing.h"
#include "platform/speech/espeak_system_voice.h"
#include "platform/speech/mp3_file_player.h"
#include "platform/speech/pulse_pcm_output.h"
#include "platform/speech/pulse_pcm_player.h"

#include <QMetaObject>

#include <functional>
#include <memory>

namespace zivo::host {

class MainWindow;

// What the host services reach outside the process, so tests can swap each part.
struct HostServicesParts {
    // Registers the platform plug-ins with the engine, in their fixed order.
    std::function<void(engine::PluginRegistry&)> registerPlugins;
    desktop::DesktopServices desktop;
    // The status item's clock, locale, alert and quit; its login item is the
    // desktop's and its uptime the main window's.
    MenuBarServices menuBar;
    // The voice service's clock, ear, reply, HUD view, chime player and log;
    // without a clock, chime player, reply or HUD view, the system's (the
    // reply over the backend on 127.0.0.1, the audio output and espeak-ng;
    // the floating HUD); without an ear, its own listening loop over the
    // microphone and recogniser given here. Its timers and apps are the
    // desktop's.
    VoiceParts voice;
    // Makes the Bluetooth service's link; without it, the link through BlueZ.
    BluetoothLinkFactory bluetooth;
    // The microphone's echo canceller, whose sink streamed replies play to
    // while it is active; may be missing.
    platform::VoiceProcessing* voiceProcessing = nullptr;
};

// Every host service, built once at start-up on the main window's engine in
// their fixed order. It must go before the main window, whose engine its
// channels are registered on.
class HostServices {
public:
    HostServices(MainWindow& window, HostServicesParts parts);
    ~HostServices();

    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    desktop::ZivoDesktop& desktop() { return *desktop_; }
    ZivoVoice& voice() { return *voice_; }
    ZivoPermissions& permissions() { return *permissions_; }
    ZivoMail& mail() { return *mail_; }
    ZivoMenuBar& menuBar() { return *menuBar_; }

private:
    MailParts mailParts(HostDefaults* defaults, std::function<void()> showMainWindow);

    MainWindow& window_;
    std::unique_ptr<desktop::ZivoDesktop> desktop_;
    platform::SystemClock systemClock_;
    std::unique_ptr<DesktopExecutor> desktopActions_;
    std::unique_ptr<ZivoDesktopControl> desktopControl_;
    std::unique_ptr<ZivoPermissions> permissions_;
    std::unique_ptr<BluetoothService> bluetooth_;
    std::unique_ptr<platform::PulsePcmPlayer> chimePlayer_;
    // How replies sound, when the parts bring none; they outlive the voice.
    struct ReplyAudio {
        platform::VoiceProcessing* processing = nullptr;
        platform::QtHttpClient http;
        platform::Mp3FilePlayer filePlayer{[] { return std::make_unique<platform::PulsePcmOutput>(); }};
        platform::PulsePcmPlayer systemVoicePlayer;
        platform::EspeakSystemVoice systemVoice{systemVoicePlayer};
        ReplySpeech reply{
            {&http, [] { return std::make_unique<platform::PulsePcmOutput>(); }, &filePlayer, &systemVoice,
             [this] {
                 return std::make_unique<platform::PulsePcmOutput>(processing ? processing->sink() : QByteArray());
             }}};
    };
    std::unique_ptr<ReplyAudio> replyAudio_;
    // The voice HUD, when the parts bring no view; it outlives the voice.
    std::unique_ptr<platform::PortalAppearance> hudAppearance_;
    std::unique_ptr<ZivoVoiceHUD> hud_;
    std::unique_ptr<ZivoVoice> voice_;
    platform::QtProcessRunner mailRunner_;
    // Opens the mail bridge's links and mail program on the desktop session.
    std::unique_ptr<desktop_control::DefaultAppOpener> mailOpener_;
    QMetaObject::Connection activation_;
    std::unique_ptr<ZivoMail> mail_;
    // After the voice service, so it is gone before the voice it listens to.
    std::unique_ptr<ZivoMenuBar> menuBar_;
};

}  // namespace zivo::host
