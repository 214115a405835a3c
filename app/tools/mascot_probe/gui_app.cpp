/*
 * Creates the process's QApplication and registers its font, unless an application already exists.
 */
#include "app/tools/mascot_probe/gui_app.h"

#include "testing/qt/test_fonts.h"

#include <QApplication>

namespace zivo::probe {

void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps using argc and argv after its constructor returns.
    static int argc = 1;
    static char name[] = "mascot-probe";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    zivo::testing::registerDejaVuSans();
}

}  // namespace zivo::probe
