/*
 * Maps screen names to the functions that run them; a name registered twice keeps the later
 * runner, and an unknown name yields nothing.
 */
#include "app/tools/screens_probe/screen_registry.h"

#include <QMap>

namespace zivo::screens_probe {

namespace {
QMap<QString, ScreenRunner>& screens() {
    // Built on first use, so a registration made while other statics are still being initialised
    // finds the map ready.
    static QMap<QString, ScreenRunner> all;
    return all;
}
}  // namespace

bool registerScreen(const char* name, ScreenRunner run) {
    screens().insert(QString::fromLatin1(name), run);
    return true;
}

std::optional<ScreenRunner> screenRunner(const QString& name) {
    const auto it = screens().constFind(name);
    if (it == screens().constEnd()) return std::nullopt;
    return *it;
}

}  // namespace zivo::screens_probe
