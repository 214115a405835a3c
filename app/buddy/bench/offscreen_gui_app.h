#pragma once

#include <QByteArray>
#include <QGuiApplication>

namespace zivo::buddy::bench {

// Fonts for the bubble words and signs need a GUI application; the benches
// draw offscreen unless told otherwise. `name` must outlive the application.
inline void ensureGuiApp(char* name) {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace zivo::buddy::bench
