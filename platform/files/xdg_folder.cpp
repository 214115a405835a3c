/*
 * Works out Zivo's data folder from the environment: with HOME=/home/u and XDG_DATA_HOME unset or
 * relative, it is /home/u/.local/share/Zivo.
 */
#include "platform/files/xdg_folder.h"

#include <QDir>

namespace zivo::platform {

QString xdgFolder(const QString& value, const QString& home, const char* fallback) {
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
    return home + QString::fromLatin1(fallback);
}

QString zivoDataFolder() {
    return xdgFolder(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"), "/.local/share") +
           QStringLiteral("/Zivo");
}

}  // namespace zivo::platform
