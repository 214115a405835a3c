#include "host/runner/host_main.h"

#include "host/defaults/host_defaults.h"
#include "host/defaults/host_log.h"
#include "host/panels/qt_display_source.h"
#include "host/panels/x11_desktop.h"
#include "host/runner/host_services.h"
#include "host/runner/main_window.h"
#include "host/runner/quit_on_signals.h"
#include "host/runner/rules/session_platform.h"
#include "host/runner/screen_source.h"
#include "host/runner/single_instance.h"
#include "host/services/desktop/context_menu.h"
#include "host/services/desktop/login_item.h"
#include "host/services/voice/listening_grammar.h"
#include "platform/files/xdg_folder.h"
#include "platform/notifications/freedesktop_notifications_plugin.h"
#include "platform/notifications/local_notifications_engine_plugin.h"
#include "platform/notifications/notification_centre.h"
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/pulse_audio_input.h"
#include "platform/recognition/pulse_echo_canceller.h"
#include "platform/speech/espeak_system_voice.h"
#include "platform/speech/pulse_pcm_player.h"
#include "platform/timers/one_shot_timer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace zivo::host {

namespace {

// How long an ending Zivo waits for work still on the thread pool.
constexpr int kPoolDrainMs = 3000;

const char* const noDisplayMessage =
    "Zivo needs a graphical display: none could be opened.\n"
    "Start it from a desktop session, or set DISPLAY (X11 or XWayland), "
    "for example under a virtual display: xvfb-run -a Zivo\n";

// A Wayland session lets no program place its windows or shape their input:
// there Zivo goes through XWayland. False when it cannot.
bool choosePlatform() {
    namespace sp = session_platform;
    const sp::Environment environment{
        qEnvironmentVariable("QT_QPA_PLATFORM").toStdString(), qEnvironmentVariable("DISPLAY").toStdString(),
        qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(), qEnvironmentVariable("XDG_SESSION_TYPE").toStdString()};
    switch (sp::choose(environment)) {
        case sp::Choice::Xcb:
            qputenv("QT_QPA_PLATFORM", "xcb");
            qCInfo(zivoWindowLog, "%s", sp::xcbLine);
            return true;
        case sp::Choice::NoX11:
            std::fputs(sp::noX11Message, stderr);
            return false;
        case sp::Choice::AsIs:
            break;
    }
    return true;
}

bool displayConfigured() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY");
}

QtMessageHandler previousHandler = nullptr;

// Qt ends the process with abort() when no platform plug-in can start (for
// instance DISPLAY names a server that is not there); say why and exit
// cleanly instead of leaving a crash behind.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n%s", qPrintable(message), noDisplayMessage);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

}  // namespace

namespace {
// Everything Zivo is, made and run inside the application and gone before it.
int runInApplication(engine::AppEntry appEntry);
}  // namespace

int runHost(int argc, char** argv, engine::AppEntry appEntry) {
    if (!choosePlatform()) {
        return 1;
    }
    if (!displayConfigured()) {
        std::fputs(noDisplayMessage, stderr);
        return 1;
    }
    previousHandler = qInstallMessageHandler(startUpMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    const int status = runInApplication(std::move(appEntry));
    // A quit in the first seconds can come while the buddy's images still
    // decode on the thread pool, and the windows going away can start them
    // again. Their results reach this thread as queued calls, which Qt's
    // clean-up would delete undelivered while holding the lock that deleting
    // them needs: Zivo would never end. They are delivered here, once
    // everything but the application is gone.
    QThreadPool::globalInstance()->waitForDone(kPoolDrainMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return status;
}

namespace {

int runInApplication(engine::AppEntry appEntry) {
    QApplication::setApplicationName(QStringLiteral("Zivo"));
    QApplication::setApplicationVersion(QStringLiteral(ZIVO_VERSION));
    // With the window hidden the host keeps running; only Quit ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::standardFolder(), platform::zivoDataFolder());
    if (!instance.claim()) {
        if (!instance.askFirstToPresent()) {
            // Two Zivos on one data folder would deliver each reminder twice
            // and undo each other's changes.
            std::fprintf(stderr, "Zivo is already running for this user, in another session (it holds %s).\n",
                         QFile::encodeName(platform::zivoDataFolder() + QStringLiteral("/instance.lock")).constData());
            return 1;
        }
        return 0;
    }

    QtScreenSource screens;
    HostDefaults defaults(HostDefaults::standardPath());
    platform::QtTimerSource timers;
    panels::QtDisplaySource displays;
    panels::X11WindowSystem windowSystem;
    panels::X11Pointer pointer;
    panels::X11AppWatcher apps;
    panels::X11Compositing compositing;
    const panels::DesktopSystem system{
        &displays, &windowSystem, &pointer, &apps, &timers, QCoreApplication::applicationPid(), &compositing};

    MainWindowServices windowServices;
    windowServices.screens = &screens;
    windowServices.defaults = &defaults;
    windowServices.timers = &timers;
    windowServices.system = system;
    MainWindow window(windowServices, std::move(appEntry));

    desktop::LoginItem loginItem(desktop::LoginItem::standardEntryPath(), QCoreApplication::applicationFilePath());
    // The voice's ear: the default microphone, read from the sound server,
    // and PocketSphinx over the installed apps' grammar (without its model,
    // listening says recognition is unavailable). Both outlive the voice
    // service.
    // Echo cancellation lets the user talk over a reply; the defaults'
    // "zivo.echoCancellation" false keeps it off.
    platform::PulseEchoCanceller echoCanceller(defaults.value(QStringLiteral("zivo.echoCancellation")).toBool(true));
    platform::PulseAudioInput microphone(&echoCanceller);
    std::unique_ptr<platform::SpeechRecognizer> recognizer;
    try {
        platform::VoiceGrammarCache grammars(platform::VoiceGrammarCache::standardPath(),
                                             platform::dictationModelFolder());
        recognizer = std::make_unique<platform::PocketSphinxRecognizer>(listeningGrammar(grammars));
    } catch (const platform::RecognizerError& error) {
        qWarning("Zivo: the listening grammar failed: %s", error.what());
    }
    desktop::QtContextMenu contextMenu;
    // The desktop bridge's own voice for `speak`, apart from the replies'.
    platform::PulsePcmPlayer desktopVoicePlayer;
    platform::EspeakSystemVoice desktopVoice(desktopVoicePlayer);
    HostServicesParts parts;
    // The platform plug-ins the app uses, in their order.
    parts.registerPlugins = [](engine::PluginRegistry& registry) {
        registry.registerPlugin(
            platform::LocalNotificationsEnginePlugin::kKey,
            std::make_unique<platform::LocalNotificationsEnginePlugin>(
                std::make_unique<platform::FreedesktopNotificationsPlugin>(QDBusConnection::sessionBus())));
    };
    parts.desktop.system = system;
    parts.desktop.defaults = &defaults;
    parts.desktop.loginItem = &loginItem;
    parts.desktop.contextMenu = &contextMenu;
    parts.desktop.notifications = &platform::NotificationCentre::current();
    parts.desktop.voice = &desktopVoice;
    parts.voice.microphone = &microphone;
    parts.voice.recognizer = recognizer.get();
    parts.voiceProcessing = &echoCanceller;
    // Declared after the window: its channels go before the window's engine.
    HostServices hostServices(window, std::move(parts));

    QObject::connect(&instance, &SingleInstance::presentRequested, &window, &MainWindow::present);
    const QuitOnSignals quitOnSignals;
    window.startUp(hostServices);
    return QApplication::exec();
}

}  // namespace

}  // namespace zivo::host
