/*
 * Chooses one program for a Do Not Disturb change, runs it through the shared process runner and
 * reduces the outcome to a bool. The choice is made before anything runs, so when the user's own
 * program fails the pause program is not tried in its place.
 */
#include "host/services/desktop_control/status/focus_switch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

namespace zivo::host::desktop_control {
namespace {

constexpr std::chrono::seconds kProgramLimit{15};

}  // namespace

QCoro::Task<bool> FocusSwitch::turn(bool on) {
    const QFileInfo own(
        QDir(options_.folder).filePath(on ? QStringLiteral("Zivo Focus On") : QStringLiteral("Zivo Focus Off")));
    platform::ProcessRequest request;
    // An empty folder would make QDir mean the current directory, so it is ruled out before the
    // file counts.
    if (!options_.folder.isEmpty() && own.isFile() && own.isExecutable()) {
        request.program = own.absoluteFilePath();
    } else if (!options_.pauseProgram.isEmpty()) {
        request.program = options_.pauseProgram;
        // Paused notifications are Do Not Disturb on, so `on` passes through without being
        // inverted.
        request.arguments = {QStringLiteral("set-paused"), on ? QStringLiteral("true") : QStringLiteral("false")};
    } else {
        co_return false;
    }
    request.timeout = kProgramLimit;
    try {
        const platform::ProcessOutcome outcome = co_await runner_.run(std::move(request));
        co_return outcome.exitCode == 0;
    } catch (const platform::ProcessFailure&) {
        co_return false;
    }
}

QString standardFocusFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zivo/focus");
}

}  // namespace zivo::host::desktop_control
