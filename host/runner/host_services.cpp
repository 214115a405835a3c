/*
 * Builds the host services one after another on the main window's engine and hands each one its
 * parts, filling gaps with the system's own. The order matters: the plug-ins come first, then the
 * desktop bridge, then the services on the engine's host messenger, and the menu bar last, since
 * it takes both the voice service and the desktop bridge. Services share one another's parts
 * through bare pointers, so the order of the members in the class decides which outlives which. On
 * the way out the window is told first, and only then do the members go, in reverse order.
 */
#include "host/runner/host_services.h"

#include "host/runner/main_window.h"
#include "host/services/bluetooth/qt_ble_central.h"
#include "host/services/bluetooth/zivo_bluetooth.h"
#include "host/services/permissions/desktop/permission_parts.h"

#include <QGuiApplication>
#include <QPointer>

namespace zivo::host {

// The mail bridge's interpreter is the one the defaults name, else the one
// the user installs; links and the mail program open with the desktop's
// default apps.
MailParts HostServices::mailParts(HostDefaults* defaults, std::function<void()> showMainWindow) {
    MailParts mail;
    mail.runner = &mailRunner_;
    mail.interpreter = ZivoMail::standardInterpreter();
    if (defaults != nullptr) {
        // Only a string replaces the standard interpreter; a value of another kind leaves it in
        // place.
        if (const QJsonValue named = defaults->value(ZivoMail::interpreterKey); named.isString()) {
            mail.interpreter = named.toString();
        }
    }
    // The opener needs the executor's session, so desktopActions_ must be settled before this
    // runs. Without it both open handlers stay unset.
    if (desktopActions_) {
        mailOpener_ = std::make_unique<desktop_control::DefaultAppOpener>(
            desktopActions_->session(), [&front = window_.front()](const std::optional<QString>& program) {
                front.yieldTo(program, std::nullopt);
            });
        // Both handlers hold a bare pointer to the opener. mailOpener_ is declared before mail_,
        // so it is destroyed after the service they are handed to.
        mail.openLink = [opener = mailOpener_.get()](const QString& url, std::function<void(bool)> done) {
            opener->openLink(url, std::move(done));
        };
        mail.openMailProgram = [opener = mailOpener_.get()](std::function<void(bool)> done) {
            opener->openMailProgram(std::move(done));
        };
    }
    mail.showMainWindow = std::move(showMainWindow);
    return mail;
}

HostServices::HostServices(MainWindow& window, HostServicesParts parts) : window_(window) {
    engine::Engine& engine = window.engine();
    // First, so that the desktop's notification proxy goes in front of the
    // delegate the plug-ins set.
    if (parts.registerPlugins) {
        parts.registerPlugins(engine.plugins());
    }
    QPointer<MainWindow> weakWindow(&window);
    const auto presentWindow = [weakWindow] {
        if (weakWindow) {
            weakWindow->present();
        }
    };

    desktop_ = std::make_unique<desktop::ZivoDesktop>(parts.desktop);
    desktop_->attach(engine, window);
    desktop_->showMainWindowHandler = presentWindow;

    engine::MessengerEnd& messenger = engine.hostMessenger();
    VoiceParts voice = std::move(parts.voice);
    if (!voice.clock) voice.clock = &systemClock_;
    if (!voice.chime) {
        chimePlayer_ = std::make_unique<platform::PulsePcmPlayer>();
        voice.chime = chimePlayer_.get();
    }
    if (!voice.reply) {
        replyAudio_ = std::make_unique<ReplyAudio>();
        // The output factory in ReplyAudio reads this pointer when it is called, not when it is
        // built, so setting it here reaches every output made from now on.
        replyAudio_->processing = parts.voiceProcessing;
        voice.reply = &replyAudio_->reply;
    }
    voice.timers = parts.desktop.system.timers;
    voice.apps = parts.desktop.system.apps;
    voice.ownPid = parts.desktop.system.ownPid;
    if (parts.desktop.system.timers) {
        // Uses the clock settled above. Without timers there is no executor, and the desktop
        // control service below gets a null pointer for it.
        desktopActions_ = std::make_unique<DesktopExecutor>(*voice.clock, *parts.desktop.system.timers,
                                                            parts.desktop.system.ownPid, window.front());
    }
    desktopControl_ = std::make_unique<ZivoDesktopControl>(
        messenger, DesktopControlParts{desktopActions_.get(), parts.desktop.system.apps, parts.desktop.system.ownPid});
    permissions_ = std::make_unique<ZivoPermissions>(
        messenger, desktopPermissionParts(parts.desktop.system.ownPid, window.front()));
    BluetoothLinkFactory bluetooth = std::move(parts.bluetooth);
    if (!bluetooth && parts.desktop.system.timers) {
        bluetooth = [timers = parts.desktop.system.timers](std::function<void()> changed) {
            return std::make_unique<ZivoBluetooth>(
                [](BleCentralDelegate& delegate) { return std::make_unique<QtBleCentral>(delegate); }, *timers,
                std::move(changed));
        };
    }
    bluetooth_ = std::make_unique<BluetoothService>(messenger, std::move(bluetooth));
    if (!voice.hud && parts.desktop.system.windows && parts.desktop.system.timers) {
        hudAppearance_ = std::make_unique<platform::PortalAppearance>();
        hud_ = std::make_unique<ZivoVoiceHUD>(parts.desktop.system, *voice.clock, hudAppearance_.get());
        voice.hud = hud_.get();
    }
    voice_ = std::make_unique<ZivoVoice>(messenger, std::move(voice));
    // The voice service is built with the reply and the reply needs the voice service, so this
    // second half of the link has to wait until both exist.
    if (replyAudio_) replyAudio_->reply.attach(*voice_);
    // Back from the settings, the app reads the permissions again.
    activation_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) permissions_->activated();
    });
    mail_ = std::make_unique<ZivoMail>(messenger, mailParts(parts.desktop.defaults, presentWindow));

    MenuBarServices menuBarServices = std::move(parts.menuBar);
    menuBarServices.loginItem = parts.desktop.loginItem;
    menuBarServices.uptime = [&window] { return window.uptime(); };
    menuBar_ = std::make_unique<ZivoMenuBar>(voice_.get(), presentWindow, *desktop_, std::move(menuBarServices));
}

HostServices::~HostServices() {
    // Must come before any member goes, because the window reaches the desktop bridge and the
    // permissions through its pointer to this object.
    window_.servicesLeft();
    // The connection has no receiver object, so Qt would not drop it with this one, and a later
    // state change would call into destroyed permissions.
    QObject::disconnect(activation_);
}

}  // namespace zivo::host
