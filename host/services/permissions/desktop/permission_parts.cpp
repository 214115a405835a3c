/*
 * Answers the permission checks on a Linux desktop by asking the sound server, D-Bus, the file
 * system and the input code. desktopPermissionParts bundles these checks as callables, which look
 * again at each call, together with values read once, such as the paths and the process id. The
 * accessibility and mute probes block their caller, so both carry time limits.
 */
#include "host/services/permissions/desktop/permission_parts.h"

#include "host/defaults/host_defaults.h"
#include "host/services/desktop_control/service/desktop_executor.h"
#include "host/services/desktop_control/x11_input_injector.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/recognition/dictation_model_folder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace zivo::host {

namespace {

QString probeAccessibilityBus() {
    // The accessibility bus's address: without its service nothing can read
    // another app's windows.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // Blocks for at most half a second. The address in the reply is not used; getting any normal
    // reply is what counts as "ok".
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 500);
    if (reply.type() == QDBusMessage::ReplyMessage) return QStringLiteral("ok");
    const QString error = reply.errorName();
    // An absent service and a silent one are kept apart: the first gives "apiDisabled", the second
    // "cannotComplete", and any other error "other".
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) return QStringLiteral("apiDisabled");
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        return QStringLiteral("cannotComplete");
    }
    return QStringLiteral("other");
}

bool defaultSourceMuted() {
    // Muted at the sound server, the microphone gives Zivo only silence.
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    // Whatever prevents an answer counts as not muted: no pactl, a timeout or a failing exit code.
    // Only a clear "Mute: yes" reports the microphone as blocked.
    if (pactl.isEmpty()) return false;
    QProcess process;
    // pactl's words in every language the user may run it in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the output is the untranslated "Mute: yes"
    // that the comparison below expects.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(pactl, {QStringLiteral("get-source-mute"), QStringLiteral("@DEFAULT_SOURCE@")});
    if (!process.waitForFinished(1000)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished(1000);
        return false;
    }
    return process.exitCode() == 0 && QString::fromUtf8(process.readAllStandardOutput()).trimmed() == u"Mute: yes";
}

// Only two kinds have a panel: "microphone" opens "sound" and "notifications" its namesake. Any
// other kind, or a desktop without gnome-control-center, gives false before the front is yielded.
// True means the program was started, not that the panel has appeared.
bool openDesktopSettings(const ZivoFront& front, const QString& kind) {
    const QString panel = kind == QLatin1String("microphone")      ? QStringLiteral("sound")
                          : kind == QLatin1String("notifications") ? QStringLiteral("notifications")
                                                                   : QString();
    const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (panel.isEmpty() || settings.isEmpty()) return false;
    front.yieldTo(QStringLiteral("gnome-control-center"), kind);
    return QProcess::startDetached(settings, {panel});
}

}  // namespace

desktop_control::Confirmation keyboardControlQuestion() {
    return {QStringLiteral("Allow Zivo to type and press keys in other apps?"),
            QStringLiteral("Zivo then types, presses keys and minimises windows in the app in front "
                           "when you ask it to. You can take this back in Zivo’s permissions."),
            QStringLiteral("Cancel"), QStringLiteral("Allow")};
}

// `front` is captured by reference in openSettings, so it must outlive the returned parts and
// every copy of them.
PermissionParts desktopPermissionParts(std::int64_t ownPid, const ZivoFront& front) {
    PermissionParts parts;
    // Asked of the server itself each time: Qt Multimedia's list stays empty
    // for good once the server was away more than a few seconds.
    parts.microphoneSource = [] { return platform::soundServerHasMicrophone(); };
    parts.microphoneBlocked = &defaultSourceMuted;
    // A missing folder and an empty one both mean no models. What the folder holds is not checked.
    parts.speechModels = [] {
        const QDir folder(platform::dictationModelFolder());
        return folder.exists() && !folder.isEmpty();
    };
    parts.notificationServer = [] {
        const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // The interface is null when there is no session bus. The check asks whether the name has
        // an owner now, so a server that is installed but not running counts as absent, and a
        // failed query reads as false.
        return bus != nullptr && bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value();
    };
    parts.inputSynthesis = [] { return desktop_control::inputSynthesisAvailable(); };
    parts.probeAccessibility = &probeAccessibilityBus;
    parts.askKeyboardControl = [] {
        MessageBoxConfirmer box;
        return box.confirm(keyboardControlQuestion());
    };
    parts.openSettings = [&front](const QString& kind) { return openDesktopSettings(front, kind); };
    parts.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // The delay lets the current call return and the event loop run a little longer, so work
    // already queued can finish before the application quits.
    parts.quit = [] { QTimer::singleShot(200, qApp, &QCoreApplication::quit); };
    parts.defaultsPath = HostDefaults::standardPath();
    parts.executablePath = QCoreApplication::applicationFilePath();
    parts.home = QDir::homePath();
    parts.pid = ownPid;
    // Only the exact value "1" sets this; an unset variable, "0" or "true" leaves it false. It is
    // read once, when the parts are made.
    parts.noPrompt = qEnvironmentVariable("ZIVO_NO_PROMPT") == QLatin1String("1");
    return parts;
}

}  // namespace zivo::host
