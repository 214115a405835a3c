/*
 * Asks the gsettings program once, in the constructor, whether animations are off, and keeps the
 * answer for the life of the process. The caller blocks meanwhile, and each early return leaves
 * animations allowed.
 */
#include "platform/appearance/desktop_motion_preference.h"

#include <QProcess>
#include <QStandardPaths>

namespace zivo::platform {

namespace {
constexpr int kReadTimeoutMs = 1000;
}

DesktopMotionPreference::DesktopMotionPreference() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    // After a timeout the process is killed and waited for again, so it is not still running when
    // the QProcess is destroyed.
    if (!process.waitForFinished(kReadTimeoutMs)) {
        process.kill();
        process.waitForFinished(kReadTimeoutMs);
        return;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return;
    disabled_ = QString::fromUtf8(process.readAllStandardOutput()).trimmed() == QLatin1String("false");
}

const DesktopMotionPreference& DesktopMotionPreference::instance() {
    static const DesktopMotionPreference preference;
    return preference;
}

}  // namespace zivo::platform
