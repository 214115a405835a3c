#pragma once

#include "engine/engine.h"
#include "host/runner/desktop_executor.h"
#include "host/services/desktop/zivo_desktop.h"
#include "host/services/mail/zivo_mail.h"
#include "host/services/menu_bar/zivo_menu_bar.h"
#include "host/services/permissions/zivo_permissions.h"
#include "host/services/voice/stand_in_actions.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/recognition/qt_audio_capture.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/speech/qt_pcm_player.h"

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
    // The voice service's clock, ear, reply, HUD view, chime player,
    // Bluetooth and log; without a clock or chime player, the system's;
    // without an ear, its own listening loop over the microphone and
    // recogniser given here. Its timers, apps and login item are the desktop's.
    VoiceParts voice;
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
    std::unique_ptr<desktop::ZivoDesktop> desktop_;
    platform::SystemClock systemClock_;
    std::unique_ptr<DesktopExecutor> desktopActions_;
    StandInControlAccess controlAccess_;
    std::unique_ptr<platform::QtPcmPlayer> chimePlayer_;
    std::unique_ptr<ZivoVoice> voice_;
    std::unique_ptr<ZivoPermissions> permissions_;
    QMetaObject::Connection activation_;
    std::unique_ptr<ZivoMail> mail_;
    // After the voice service, so it is gone before the voice it listens to.
    std::unique_ptr<ZivoMenuBar> menuBar_;
};

}  // namespace zivo::host
