/*
 * Works out the helper's paths as plain strings from a set of inputs, without touching the disk.
 * Reading the environment is a separate step, so the same rules can be run on any inputs.
 */
#include "app/supervision/backend_locations.h"

#include "platform/files/xdg_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace zivo::supervision {

using platform::xdgFolder;

// With home /home/u and the XDG variables empty, the data folder is /home/u/.local/share/Zivo, and
// the runtime, key file and removal marker sit under it.
BackendLocations BackendLocations::of(const Inputs& inputs) {
    BackendLocations at;
    at.supportDir = xdgFolder(inputs.xdgDataHome, inputs.home, "/.local/share") + QStringLiteral("/Zivo");
    at.runtimeDir = at.supportDir + QStringLiteral("/runtime");
    at.envPath = at.supportDir + QStringLiteral("/.env");
    at.removedMarker = at.supportDir + QStringLiteral("/.helper-removed");
    at.unitPath = xdgFolder(inputs.xdgConfigHome, inputs.home, "/.config") +
                  QStringLiteral("/systemd/user/com.zivo.backend.service");
    at.logPath = xdgFolder(inputs.xdgStateHome, inputs.home, "/.local/state") + QStringLiteral("/Zivo/backend.log");
    at.bundledDir = inputs.resources + QStringLiteral("/backend/zivo-backend");
    at.versionFile = inputs.resources + QStringLiteral("/backend/VERSION");
    return at;
}

BackendLocations::Inputs BackendLocations::inputsFromEnvironment() {
    // Needs a running QCoreApplication. An executable in /opt/z/bin gives /opt/z/Resources once
    // cleanPath has resolved the "..".
    const QDir bundle(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return {qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
            qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_STATE_HOME"),
            QDir::cleanPath(bundle.absolutePath() + QStringLiteral("/Resources"))};
}

}  // namespace zivo::supervision
